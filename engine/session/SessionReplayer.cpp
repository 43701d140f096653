/*
 * Feeds a recorded tape into the running game and reports the first point where the run departs
 * from it. Attach joins the seams and both ends of the frame. StartFrame applies the input due by
 * then; while the game runs, its clock readings, requests and native calls are checked against the
 * tape through cursors or lookup maps; EndFrame looks for entries left behind, compares the
 * checksum and queues native answers for the next frame. The cursors only move forward, so they
 * need entries sorted by frame. Diverge keeps the first mismatch and asks the application to quit.
 */
#include "engine/session/SessionReplayer.h"

#include <SDL.h>
#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/session/SessionEvents.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine::session {
namespace {

const char* MethodName(web::WebRequest::Method m) {
  return m == web::WebRequest::Method::Post ? "POST" : "GET";
}

// Enough of two texts to see where they part.
std::string Difference(const std::string& recorded, const std::string& now) {
  // Ends on the first differing byte, or on the shorter length when one text begins the other.
  size_t at = 0;
  while (at < recorded.size() && at < now.size() && recorded[at] == now[at]) ++at;
  // Up to 40 bytes before the difference are shown as context: a difference at byte 100 prints
  // bytes 60 to 179, one at byte 10 prints from 0. `from` never passes the end of either text, so
  // substr does not throw.
  const size_t from = at > 40 ? at - 40 : 0;
  return fmt::format("from byte {}: recorded \"{}\", now \"{}\"", at, recorded.substr(from, 120),
                     now.substr(from, 120));
}

}  // namespace

SessionReplayer::SessionReplayer(SessionTape tape) : tape_(std::move(tape)) {
  // The maps point into tape_'s vectors, so these must not grow or be reassigned afterwards. If a
  // number occurs twice, the later entry wins.
  for (const SentRequest& s : tape_.sent) sentByNumber_[s.number] = &s;
  for (const ReceivedReply& r : tape_.replies) replyByNumber_[r.number] = &r;
}

SessionReplayer::~SessionReplayer() {
  Detach();
}

void SessionReplayer::Attach(Application& app, StateChecksum checksum) {
  checksum_ = std::move(checksum);
  attached_ = true;
  // Live pointers, keys and window changes are not the recording's: they are dropped.
  Input::SetTap([](const PointerEvent&) { return false; });
  // Live events of the kinds the tape can supply are held back; the others pass through.
  app.SetEventTap([](const SDL_Event& e) { return !Replayable(e); });
  app.SetFrameTimeTap([this](double) {
    // A frame missing from the tape is no divergence: it ran at the nominal step.
    auto it = tape_.frameTimes.find(Time::FrameCount());
    return it == tape_.frameTimes.end() ? NominalFrameTime() : it->second;
  });
  Clock::SetTap([this](int64_t reading) { return ReadClock(reading); });
  web::SetAddressTap([this](web::AddressFamily family, std::vector<std::string> live) {
    return ReadAddresses(family, std::move(live));
  });
  web::WebRequest::SetTap(this);
  NativeTap::Set(this);
  // Once Detach has cleared attached_, a hook that still fires does nothing.
  app.AddHook(Application::Phase::FrameStart, [this, &app] {
    if (attached_) StartFrame(app);
  });
  app.AddHook(Application::Phase::FrameEnd, [this] {
    if (attached_) EndFrame();
  });
}

void SessionReplayer::Detach() {
  // Finish and the destructor both come here, so a second call must have no effect.
  if (!attached_) return;
  attached_ = false;
  LeaveSeams();
}

std::optional<Divergence> SessionReplayer::Finish() {
  // Entries stamped later than the current frame do not count as left over. A repeated Finish
  // skips the check and returns the same result.
  if (attached_) CheckNothingLeft(Time::FrameCount());
  Detach();
  if (!divergence_)
    Log::Info("replay: {} frames replayed as recorded, no divergence", Time::FrameCount());
  return divergence_;
}

void SessionReplayer::Diverge(int64_t frame, std::string what) {
  // Later mismatches may be mere consequences of the first, so they are ignored. Quitting is only
  // requested: the caller carries on, and the seams must still return something usable.
  if (divergence_) return;
  divergence_ = Divergence{frame, std::move(what)};
  Log::Error("replay: diverges from the recording at frame {}: {}", frame, divergence_->what);
  if (Application* app = Application::Current()) app->RequestQuit();
}

void SessionReplayer::StartFrame(Application& app) {
  const int64_t frame = Time::FrameCount();
  // `<=` also takes entries of frames already passed, so none can block the cursor. Pointer input
  // goes in before key and window events, because the tape holds them in separate lists without
  // their order within a frame.
  for (; nextPointer_ < tape_.pointers.size() && tape_.pointers[nextPointer_].frame <= frame;
       ++nextPointer_)
    Input::Apply(tape_.pointers[nextPointer_].event);
  for (; nextEvent_ < tape_.windowEvents.size() && tape_.windowEvents[nextEvent_].frame <= frame;
       ++nextEvent_)
    app.DispatchEvent(ToEvent(tape_.windowEvents[nextEvent_]));
}

void SessionReplayer::EndFrame() {
  const int64_t frame = Time::FrameCount();
  // Comes before the checksum because the first report wins: a missing call or request is named
  // rather than the state difference it may cause.
  CheckNothingLeft(frame);
  if (auto it = tape_.checksums.find(frame); it != tape_.checksums.end() && checksum_) {
    const uint64_t now = checksum_();
    if (now != it->second)
      Diverge(frame, fmt::format("the game state differs (checksum {:016x}, recorded {:016x})", now,
                                 it->second));
  }
  PostAnswers(frame + 1);
}

// What the recording took by the end of `frame` and this run has not asked for.
void SessionReplayer::CheckNothingLeft(int64_t frame) {
  // Looking at one entry per list is enough: the lists are sorted by frame, so if the cursor's
  // entry is later than `frame`, those behind it are too.
  if (nextClock_ < tape_.clock.size() && tape_.clock[nextClock_].frame <= frame)
    Diverge(tape_.clock[nextClock_].frame, "the recording read the clock here, this run did not");
  if (nextAddresses_ < tape_.addresses.size() && tape_.addresses[nextAddresses_].frame <= frame)
    Diverge(tape_.addresses[nextAddresses_].frame,
            "the recording looked at the device's addresses here, this run did not");
  if (nextSent_ < tape_.sent.size() && tape_.sent[nextSent_].frame <= frame) {
    const SentRequest& s = tape_.sent[nextSent_];
    Diverge(s.frame, fmt::format("the recording sent {} {} here, this run did not",
                                 MethodName(s.method), s.url));
  }
  if (nextCall_ < tape_.calls.size() && tape_.calls[nextCall_].frame <= frame) {
    const NativeCall& c = tape_.calls[nextCall_];
    Diverge(c.frame,
            fmt::format("the recording called the native {} here, this run did not", c.method));
  }
}

// Queued in the frame before, so the bridge delivers them in the frame they were recorded in.
void SessionReplayer::PostAnswers(int64_t frame) {
  for (; nextAnswer_ < tape_.answers.size() && tape_.answers[nextAnswer_].frame <= frame;
       ++nextAnswer_) {
    const NativeAnswer& a = tape_.answers[nextAnswer_];
    auto it = listeners_.find(a.listener);
    // Call fills listeners_, so an answer needs an earlier call that passed its listener. Without
    // one it stays out of posted_, where it would block the answers behind it.
    if (it == listeners_.end()) {
      Diverge(a.frame, fmt::format("the recording answered {} of listener {}, which this run "
                                   "never handed to the native layer",
                                   a.method, a.listener));
      continue;
    }
    it->second.CallBoxed(a.method, a.args);
    posted_.push_back(&a);
  }
}

// Only the file's answers reach the game; the layer's own are dropped.
bool SessionReplayer::Delivered(const std::string& interfaceName, const std::string& method,
                                const NativeArgs& args) {
  if (posted_.empty()) return false;
  // Only the oldest queued answer can match. A mismatch leaves it queued, so an unrelated answer
  // from the layer does not use it up.
  const NativeAnswer& next = *posted_.front();
  if (next.listener != interfaceName || next.method != method ||
      ArgsText(next.args) != ArgsText(args))
    return false;
  posted_.pop_front();
  return true;
}

int64_t SessionReplayer::ReadClock(int64_t reading) {
  const int64_t frame = Time::FrameCount();
  // Readings are matched by frame and order: if frame 50 holds three, the first three calls there
  // get them in turn, and a fourth finds the cursor past that frame and diverges. The live reading
  // is then returned and the cursor stays put.
  if (nextClock_ >= tape_.clock.size()) {
    Diverge(frame, "a clock reading the recording does not have");
    return reading;
  }
  const ClockReading& recorded = tape_.clock[nextClock_];
  if (recorded.frame != frame) {
    Diverge(frame, fmt::format("a clock reading the recording does not have (its next is at "
                               "frame {})",
                               recorded.frame));
    return reading;
  }
  ++nextClock_;
  return recorded.value;
}

std::vector<std::string> SessionReplayer::ReadAddresses(web::AddressFamily family,
                                                        std::vector<std::string> live) {
  const int64_t frame = Time::FrameCount();
  // The family must match as well, so IPv4 and IPv6 lookups have to come in their recorded order.
  if (nextAddresses_ >= tape_.addresses.size() || tape_.addresses[nextAddresses_].frame != frame ||
      tape_.addresses[nextAddresses_].family != family) {
    Diverge(frame, "a look at the device's addresses the recording does not have");
    return live;
  }
  return tape_.addresses[nextAddresses_++].addresses;
}

void SessionReplayer::Sent(uint64_t number, web::WebRequest::Method method, const std::string& url,
                           const std::string& body) {
  const int64_t frame = Time::FrameCount();
  auto it = sentByNumber_.find(number);
  if (it == sentByNumber_.end()) {
    Diverge(frame, fmt::format("request {} ({} {}) is not in the recording", number,
                               MethodName(method), url));
    return;
  }
  const SentRequest& s = *it->second;
  // `s` lies inside tape_.sent, so the pointer difference is its index. Sending entry 4 moves the
  // cursor to 5; matching entry 2 after that leaves it at 5.
  nextSent_ = std::max<size_t>(nextSent_, size_t(&s - tape_.sent.data()) + 1);
  if (s.frame != frame)
    Diverge(frame, fmt::format("request {} ({}) is sent here, the recording sent it at frame {}",
                               number, url, s.frame));
  else if (s.method != method || s.url != url)
    Diverge(frame, fmt::format("request {} goes to {} {}, the recording's to {} {}", number,
                               MethodName(method), url, MethodName(s.method), s.url));
  else if (s.body != body)
    Diverge(frame, fmt::format("request {} ({}) carries another body, {}", number, url,
                               Difference(s.body, body)));
}

std::optional<web::WebReply> SessionReplayer::Due(uint64_t number) {
  auto it = replyByNumber_.find(number);
  // No value means either "not yet" or that no reply was recorded. From the recorded frame on, the
  // reply is given whenever it is asked for.
  if (it == replyByNumber_.end() || it->second->frame > Time::FrameCount()) return std::nullopt;
  return it->second->reply;
}

NativeResult<NativeValue> SessionReplayer::Call(const std::string& className,
                                                std::string_view method, const NativeArgs& args,
                                                const RealCall& real) {
  const int64_t frame = Time::FrameCount();
  (void)real();  // for what the layer draws; what it answers is the file's
  // Done before the tape is consulted, so PostAnswers finds the listener even if the call
  // diverges. A newer listener of the same interface replaces the older one.
  for (const NativeValue& v : args)
    if (const auto* listener = std::get_if<NativeListenerRef>(&v))
      listeners_[listener->Interface()] = *listener;
  if (nextCall_ >= tape_.calls.size()) {
    Diverge(frame, fmt::format("the native call {} is not in the recording", method));
    return {{}, "not in the recording"};
  }
  // The cursor moves on and the recorded result is returned even when the call differs; the
  // mismatch is only reported.
  const NativeCall& c = tape_.calls[nextCall_++];
  const std::string argsText = ArgsText(args);
  if (c.frame != frame || c.className != className || c.method != method || c.args != argsText)
    Diverge(frame, fmt::format("the native call {}{} differs from the recording's {}{} at frame {}",
                               method, argsText, c.method, c.args, c.frame));
  return {c.result, c.error};
}

}  // namespace engine::session
