/*
 * Reads the system clock in milliseconds, adds the offset, and lets a replaceable tap answer with
 * its own value.
 */
#include "engine/time/Clock.h"

#include <chrono>
#include <utility>

namespace engine {
namespace {

Clock::Tap& CurrentTap() {
  // Built on first use, so calls during static initialisation still find a constructed tap.
  static Clock::Tap tap;
  return tap;
}

}  // namespace

int64_t Clock::NowMilliseconds() {
  using namespace std::chrono;
  const int64_t reading =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offset_;
  const Tap& tap = CurrentTap();
  return tap ? tap(reading) : reading;
}

void Clock::SetTap(Tap tap) {
  CurrentTap() = std::move(tap);
}

}  // namespace engine
