#pragma once
// What a routine can wait for. Each awaiter suspends the routine and tells the scheduler the
// condition; the scheduler checks it once per frame, after Update (end-of-frame waits after
// drawing).
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Until };

namespace detail {
void Park(Routine::Handle h, WaitKind kind, double until, bool (*poll)(void*), void* state);
}

namespace Wait {

template <WaitKind Kind>
struct Simple {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Park(h, Kind, 0, nullptr, nullptr); }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine pass.
inline Simple<WaitKind::NextFrame> NextFrame() {
  return {};
}
// Resumes after this frame has been drawn.
inline Simple<WaitKind::EndOfFrame> EndOfFrame() {
  return {};
}

struct SecondsAwaiter {
  double seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Scaled game time (stops while the time scale is 0).
inline SecondsAwaiter Seconds(double seconds) {
  return {seconds, false};
}
// Unscaled time, for UI that must move while the game is paused.
inline SecondsAwaiter SecondsRealtime(double seconds) {
  return {seconds, true};
}

// Seconds of the outside world's steady clock, however fast frames come: deadlines about
// the outside world (an answer from a server, a probe) keep their length in runs that step
// many times faster than real time.
struct WallSecondsAwaiter {
  double seconds;
  double deadline = 0;  // steady-clock seconds, set when the routine parks
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
inline WallSecondsAwaiter WallSeconds(double seconds) {
  return {seconds};
}

template <class Pred>
struct UntilAwaiter {
  Pred pred;
  bool await_ready() { return pred(); }
  void await_suspend(Routine::Handle h) {
    detail::Park(
        h, WaitKind::Until, 0, [](void* self) { return static_cast<UntilAwaiter*>(self)->pred(); },
        this);
  }
  void await_resume() const noexcept {}
};

// Resumes in the first routine pass in which pred() is true.
template <class Pred>
UntilAwaiter<Pred> Until(Pred pred) {
  return {std::move(pred)};
}

}  // namespace Wait
}  // namespace engine
