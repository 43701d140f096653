/*
 * Writes a running game's outside inputs to a file, one line per record. Attach installs taps that
 * note each value with its frame and hand it on unchanged, while the request, reply and native
 * call methods do the same for web and native traffic. A frame-end hook adds checksums of the game
 * state. Finish removes the taps, writes the end line and reports whether the file is whole.
 */
#include "engine/session/SessionRecorder.h"

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/session/SessionEvents.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine::session {

std::unique_ptr<SessionRecorder> SessionRecorder::Create(const std::string& path,
                                                         const SessionHeader& header,
                                                         std::string& error) {
  std::unique_ptr<SessionRecorder> recorder(new SessionRecorder());
  recorder->path_ = path;
  // An existing file at this path is emptied.
  recorder->out_.open(path, std::ios::binary | std::ios::trunc);
  if (!recorder->out_) {
    error = "cannot write " + path;
    return nullptr;
  }
  recorder->Write(HeaderLine(header));
  return recorder;
}

SessionRecorder::~SessionRecorder() {
  Detach();
}

void SessionRecorder::Attach(Application& app, StateChecksum checksum) {
  checksum_ = std::move(checksum);
  attached_ = true;
  Input::SetTap([this](const PointerEvent& e) {
    Write(Line(PointerInput{Time::FrameCount(), e}));
    return true;
  });
  app.SetEventTap([this](const SDL_Event& e) {
    if (std::optional<WindowInput> input = Replayable(e)) Write(Line(*input));
    return true;
  });
  app.SetFrameTimeTap([this](double measured) {
    // Only frames that differ from the nominal time get a line, so a run stepped at exactly that
    // rate writes none.
    if (measured != NominalFrameTime()) Write(FrameTimeLine(Time::FrameCount(), measured));
    return measured;
  });
  Clock::SetTap([this](int64_t reading) {
    Write(Line(ClockReading{Time::FrameCount(), reading}));
    return reading;
  });
  web::SetAddressTap([this](web::AddressFamily family, std::vector<std::string> live) {
    Write(Line(AddressReading{Time::FrameCount(), family, live}));
    return live;
  });
  web::WebRequest::SetTap(this);
  NativeTap::Set(this);
  app.AddHook(Application::Phase::FrameEnd, [this] {
    if (attached_) EndFrame();
  });
}

void SessionRecorder::Detach() {
  // LeaveSeams clears the taps whoever set them, so a recorder that never attached, or has already
  // detached, must not reach it.
  if (!attached_) return;
  attached_ = false;
  LeaveSeams();
}

bool SessionRecorder::Finish() {
  // Detached first, so that no tap can write a line after the end line.
  Detach();
  Write(EndLine(Time::FrameCount()));
  out_.flush();
  // A stream's failure state persists, so this one check after the flush also covers every earlier
  // write.
  if (!out_) {
    Log::Error("record: the session file {} could not be written whole", path_);
    return false;
  }
  Log::Info("record: {} frames recorded in {}", Time::FrameCount(), path_);
  return true;
}

void SessionRecorder::Write(const std::string& line) {
  out_ << line << '\n';
}

void SessionRecorder::EndFrame() {
  const int64_t frame = Time::FrameCount();
  // Besides the last frame of each second, a frame that took in a web reply or native answer gets
  // a checksum: at 60 frames per second, a reply in frame 75 gives checksums at 59, 75 and 119.
  if (checksum_ && (outsideThisFrame_ || IsChecksumFrame(frame))) {
    Write(ChecksumLine(frame, checksum_()));
    out_.flush();  // a run that dies loses at most the last second
  }
  outsideThisFrame_ = false;
}

void SessionRecorder::Sent(uint64_t number, web::WebRequest::Method method, const std::string& url,
                           const std::string& body) {
  Write(Line(SentRequest{Time::FrameCount(), number, method, url, body}));
}

void SessionRecorder::Ended(uint64_t number, const web::WebReply& reply) {
  Write(Line(ReceivedReply{Time::FrameCount(), number, reply}));
  outsideThisFrame_ = true;
}

NativeResult<NativeValue> SessionRecorder::Call(const std::string& className,
                                                std::string_view method, const NativeArgs& args,
                                                const RealCall& real) {
  // The real call runs first because its value or error is part of the line; anything recorded
  // during the call therefore comes earlier in the file.
  NativeResult<NativeValue> result = real();
  Write(Line(NativeCall{Time::FrameCount(), className, std::string(method), ArgsText(args),
                        result.value, result.error}));
  return result;
}

bool SessionRecorder::Delivered(const std::string& interfaceName, const std::string& method,
                                const NativeArgs& args) {
  Write(Line(NativeAnswer{Time::FrameCount(), interfaceName, method, args}));
  outsideThisFrame_ = true;
  return true;
}

}  // namespace engine::session
