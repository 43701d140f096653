#pragma once
// Writes a session file while the game runs: it joins the engine's seams (pointer input, key
// and window events, web requests, the native bridge, the wall clock, the length of each
// frame) and notes each thing that comes from outside the simulation in the frame the game
// sees it, with a checksum of the game's state every second and after every reply or answer.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/native/NativeTap.h"
#include "engine/session/SessionTape.h"
#include "engine/web/WebRequest.h"

namespace engine {
class Application;
}

namespace engine::session {

// The game's own summary of its state, plugged in by the launcher.
using StateChecksum = std::function<uint64_t()>;

class SessionRecorder final : public web::WebTap, public NativeTap {
 public:
  // Null (with the reason) when the file cannot be written.
  static std::unique_ptr<SessionRecorder> Create(const std::string& path,
                                                 const SessionHeader& header, std::string& error);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Joins the seams and the application's frame.
  void Attach(Application& app, StateChecksum checksum);
  // After the quit path: the end line; the seams are left. False when the file is incomplete.
  bool Finish();

  void Sent(uint64_t number, web::WebRequest::Method method, const std::string& url,
            const std::string& body) override;
  void Ended(uint64_t number, const web::WebReply& reply) override;
  NativeResult<NativeValue> Call(const std::string& className, std::string_view method,
                                 const NativeArgs& args, const RealCall& real) override;
  bool Delivered(const std::string& interfaceName, const std::string& method,
                 const NativeArgs& args) override;

 private:
  SessionRecorder() = default;
  void Write(const std::string& line);
  void EndFrame();
  void Detach();

  std::ofstream out_;
  std::string path_;
  StateChecksum checksum_;
  bool attached_ = false;
  bool outsideThisFrame_ = false;  // a reply or an answer reached the game this frame
};

}  // namespace engine::session
