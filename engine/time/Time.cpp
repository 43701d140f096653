/*
 * Steps the shared frame clock, and resets all of it except the target frame rate, which Reset
 * carries over.
 */
#include "engine/time/Time.h"

namespace engine {

void Time::Advance(double unscaledDelta) {
  state_.delta = unscaledDelta;
  state_.unscaled += unscaledDelta;
  state_.scaled += unscaledDelta * state_.scale;
  ++state_.frame;
}

void Time::Reset() {
  int fps = state_.targetFrameRate;
  state_ = detail::TimeState{};
  state_.targetFrameRate = fps;
}

}  // namespace engine
