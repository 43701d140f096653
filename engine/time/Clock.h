#pragma once
// The wall clock the game reads (milliseconds since 1970-01-01 00:00 UTC). Every reading goes
// through here so that a session recorder can note it and a replayer can answer it from its
// file; the frame clock (Time) is advanced by the application instead.
#include <cstdint>
#include <functional>

namespace engine {

class Clock {
 public:
  // The system clock moved by the offset, then through the tap when one is set.
  static int64_t NowMilliseconds();
  // Moves every later reading (tests run "a week later" without waiting a week).
  static void SetOffset(int64_t milliseconds) { offset_ = milliseconds; }
  static int64_t Offset() { return offset_; }
  // Sees each reading and returns what the caller gets ({} removes it).
  using Tap = std::function<int64_t(int64_t reading)>;
  static void SetTap(Tap tap);

 private:
  static inline int64_t offset_ = 0;
};

}  // namespace engine
