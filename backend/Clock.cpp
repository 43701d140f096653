/*
 * Turns millisecond timestamps into day numbers, day starts and printable times. The zone is an
 * offset in minutes applied around plain UTC arithmetic; when none is given, it is looked up in
 * the machine's zone for the time at hand, so it may change with the season.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>

namespace redslice::backend {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t LocalOffsetMinutes(std::int64_t nowMs) {
  const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local.tm_gmtoff / 60;
}

// C++ division rounds toward zero, which would put times just before 1970 in day 0: -1 /
// 86,400,000 is 0 with remainder -1, so this returns -1.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t DayNumber(std::int64_t nowMs, std::optional<int> utcOffsetMinutes) {
  const std::int64_t offset = utcOffsetMinutes ? *utcOffsetMinutes : LocalOffsetMinutes(nowMs);
  return FloorDiv(nowMs + offset * 60'000, kMsPerDay);
}

std::int64_t DayStartMs(std::int64_t day, std::optional<int> utcOffsetMinutes) {
  const std::int64_t guess = day * kMsPerDay;
  const std::int64_t offset = utcOffsetMinutes ? *utcOffsetMinutes : LocalOffsetMinutes(guess);
  // At offset 480, day 1 starts at 86,400,000 - 28,800,000 = 57,600,000 ms.
  return guess - offset * 60'000;
}

std::string FormatTimeMs(std::int64_t ms, std::optional<int> utcOffsetMinutes) {
  const std::int64_t offset = utcOffsetMinutes ? *utcOffsetMinutes : LocalOffsetMinutes(ms);
  const auto seconds = static_cast<std::time_t>(FloorDiv(ms + offset * 60'000, 1000));
  std::tm shifted{};
  gmtime_r(&seconds, &shifted);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &shifted);
  return text;
}

}  // namespace redslice::backend
