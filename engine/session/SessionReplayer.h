#pragma once
// Runs a recorded session again without the network, the wall clock or live input, and with
// nothing from the native layer: each seam is answered from the file in the frame the
// recording saw it. A native layer that is there is still called, for what it draws (a
// banner, an ad's card), but its results and answers are dropped. Whatever the
// game does differently (a request, a native call or a clock reading the recording does not
// have, or another game-state checksum) is a divergence: the first is logged with its frame and
// the run stops there.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/NativeTap.h"
#include "engine/session/SessionRecorder.h"
#include "engine/session/SessionTape.h"
#include "engine/web/WebRequest.h"

namespace engine {
class Application;
}

namespace engine::session {

struct Divergence {
  int64_t frame = 0;
  std::string what;
};

class SessionReplayer final : public web::WebTap, public NativeTap {
 public:
  explicit SessionReplayer(SessionTape tape);
  ~SessionReplayer() override;
  SessionReplayer(const SessionReplayer&) = delete;
  SessionReplayer& operator=(const SessionReplayer&) = delete;

  const SessionTape& Tape() const { return tape_; }
  // Joins the seams and the application's frame (the application's frame budget is the
  // recording's length: AppConfig::frames = Tape().frames).
  void Attach(Application& app, StateChecksum checksum);
  // After the quit path: what the recording still held is a divergence too. The first
  // divergence, if any; the seams are left.
  std::optional<Divergence> Finish();
  const std::optional<Divergence>& Diverged() const { return divergence_; }

  void Sent(uint64_t number, web::WebRequest::Method method, const std::string& url,
            const std::string& body) override;
  bool ReplacesNetwork() const override { return true; }
  std::optional<web::WebReply> Due(uint64_t number) override;
  NativeResult<NativeValue> Call(const std::string& className, std::string_view method,
                                 const NativeArgs& args, const RealCall& real) override;
  bool Delivered(const std::string& interfaceName, const std::string& method,
                 const NativeArgs& args) override;

 private:
  void StartFrame(Application& app);
  void EndFrame();
  void CheckNothingLeft(int64_t frame);
  void PostAnswers(int64_t frame);
  int64_t ReadClock(int64_t reading);
  std::vector<std::string> ReadAddresses(web::AddressFamily family, std::vector<std::string> live);
  void Diverge(int64_t frame, std::string what);
  void Detach();

  SessionTape tape_;
  StateChecksum checksum_;
  std::map<uint64_t, const SentRequest*> sentByNumber_;
  std::map<uint64_t, const ReceivedReply*> replyByNumber_;
  std::map<std::string, NativeListenerRef> listeners_;  // by interface, from the calls' arguments
  std::deque<const NativeAnswer*> posted_;  // answers queued from the file, not yet delivered
  size_t nextClock_ = 0, nextAddresses_ = 0, nextSent_ = 0, nextCall_ = 0, nextAnswer_ = 0,
         nextPointer_ = 0, nextEvent_ = 0;
  std::optional<Divergence> divergence_;
  bool attached_ = false;
};

}  // namespace engine::session
