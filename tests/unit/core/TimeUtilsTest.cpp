/*
 * Checks conversion between Unix milliseconds and local calendar readings, and the day arithmetic
 * on top of it, in fixed time zones. The zone is process-wide state that nothing restores, so each
 * test calls UseZone before it converts anything. Expected instants in the tables are literals, so
 * an error that cancels out in a round trip still shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/TimeUtils.h"

namespace {

// POSIX rules, so the test needs no time-zone database.
constexpr const char* kShanghai = "CST-8";
// The offset counts hours west of UTC: EST5 is UTC-5, and CST-8 above is UTC+8. Daylight time runs
// from March's second Sunday to November's first.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;

void UseZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

struct Reading {
  const char* name;
  const char* zone;
  DateTime local;
  int64_t unixMs;
};

void PrintTo(const Reading& r, std::ostream* os) {
  *os << r.name;
}

class LocalReadings : public testing::TestWithParam<Reading> {};

TEST_P(LocalReadings, ConvertBothWays) {
  const Reading& r = GetParam();
  UseZone(r.zone);
  EXPECT_EQ(TimeUtils::ConvertTime(r.local), r.unixMs);
  DateTime back = TimeUtils::ConvertTime(r.unixMs);
  // The rows leave the daylight flag at its default, while a converted reading may carry a
  // definite one; -1 is the C library's "not known".
  back.IsDst = -1;
  EXPECT_EQ(back, r.local);
}

INSTANTIATE_TEST_SUITE_P(
    TimeUtils, LocalReadings,
    testing::Values(
        Reading{"ShanghaiEpoch", kShanghai, {1970, 1, 1, 8, 0, 0, 0}, 0},
        Reading{"ShanghaiLateEvening", kShanghai, {2024, 5, 1, 23, 30, 0, 0}, 1714577400000},
        Reading{"ShanghaiBeforeEpoch", kShanghai, {1970, 1, 1, 7, 59, 59, 999}, -1},
        Reading{"NewYorkWinter", kNewYork, {2024, 1, 15, 12, 0, 0, 0}, 1705338000000},
        Reading{"NewYorkSummer", kNewYork, {2024, 7, 1, 12, 0, 0, 250}, 1719849600250},
        Reading{"UtcBeforeEpoch", "UTC0", {1969, 12, 31, 23, 59, 59, 999}, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TimeUtils, EveryInstantAroundBothDaylightChangesComesBack) {
  UseZone(kNewYork);
  for (int64_t start :
       {int64_t{1710050400000}, int64_t{1730606400000}}) {  // 06:00Z Mar 10, 04:00Z Nov 3
    // On Nov 3, 05:30Z and 06:30Z both read 1:30 local, so only the daylight flag in the reading
    // can lead back to the right instant.
    for (int64_t t = start; t <= start + 4 * kHour; t += 15 * kMinute) {
      DateTime local = TimeUtils::ConvertTime(t);
      EXPECT_EQ(TimeUtils::ConvertTime(local), t) << local.Hour << ":" << local.Minute;
    }
  }
}

TEST(TimeUtils, TheSkippedHourReadsAsAfterTheChange) {
  UseZone(kNewYork);
  EXPECT_EQ(TimeUtils::ConvertTime(DateTime{2024, 3, 10, 2, 30}),
            TimeUtils::ConvertTime(DateTime{2024, 3, 10, 3, 30}));
}

TEST(TimeUtils, NextDayStartsAtLocalMidnight) {
  struct Case {
    const char* zone;
    int64_t from;
    int64_t midnight;
  };
  // The third midnight comes 23 hours after the second; adding a fixed 24 hours would land on
  // 01:00.
  for (const Case& c :
       {Case{kShanghai, 1735628400000, 1735660800000},    // Dec 31 → New Year
        Case{kNewYork, 1710003600000, 1710046800000},     // Mar 9 → Mar 10 00:00 EST
        Case{kNewYork, 1710086400000, 1710129600000}}) {  // the 23-hour day → 00:00 EDT
    UseZone(c.zone);
    EXPECT_EQ(TimeUtils::GetNextDayTimeSpan(c.from), c.midnight) << c.zone << " " << c.from;
  }
}

TEST(TimeUtils, DaysCountLocalCalendarDates) {
  UseZone(kShanghai);
  // 23:30 and 00:30 local are the same UTC date but two local days.
  EXPECT_EQ(TimeUtils::GetAfterDay(1714577400000, 1714581000000), 1);
  EXPECT_EQ(TimeUtils::GetAfterDay(1714577400000, 1714577400000 + 20 * kHour), 1);
  // 25 hours after 23:30 is 00:30 two dates later, so the count is 2 although only one full day
  // has passed.
  EXPECT_EQ(TimeUtils::GetAfterDay(1714577400000, 1714577400000 + 25 * kHour), 2);
  UseZone(kNewYork);
  // 23:30 before the change to 23:30 after it: 23 hours, one day.
  EXPECT_EQ(TimeUtils::GetAfterDay(1710045000000, 1710127800000), 1);
  EXPECT_EQ(TimeUtils::GetAfterDay(1710127800000, 1710045000000), -1);
}

TEST(TimeUtils, TheLocalClockReadsAsUnixTime) {
  UseZone(kNewYork);
  int64_t now = TimeUtils::NowMilliseconds();
  EXPECT_EQ(TimeUtils::ConvertTime(TimeUtils::ConvertTime(now)), now);
  std::time_t seconds = std::time(nullptr);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // std::tm counts years from 1900 and months from 0.
  DateTime local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                 tm.tm_min,         tm.tm_sec,     0,          tm.tm_isdst};
  EXPECT_EQ(TimeUtils::ConvertTime(local), int64_t{seconds} * 1000);
  EXPECT_EQ(TimeUtils::GetAfterDay(now), 0);
}

}  // namespace
