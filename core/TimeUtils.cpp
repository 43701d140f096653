/*
 * Converts between milliseconds since 1970 and calendar fields in the process's local time zone,
 * and does day arithmetic on top of that. Day steps and day counts go through calendar dates
 * rather than multiples of 24 hours, since a local day can be shorter or longer when clocks
 * change.
 */
#include "core/TimeUtils.h"

#include <ctime>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace {

constexpr int64_t kMsPerSecond = 1000;

int64_t FloorDiv(int64_t a, int64_t b) {
  // Division truncates toward zero, so a negative inexact quotient is lowered by one: -1 over 1000
  // gives -1, not 0.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Day number of a proleptic Gregorian date (1970-01-01 is 0), exact for any year.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Months count from March, which puts the leap day last: 1 March gives 0, 29 February 365.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int64_t DayNumber(const DateTime& t) {
  return DaysFromCivil(t.Year, t.Month, t.Day);
}

}  // namespace

int64_t TimeUtils::ConvertTime(const DateTime& dateTime) {
  std::tm tm{};
  tm.tm_year = dateTime.Year - 1900;
  tm.tm_mon = dateTime.Month - 1;
  tm.tm_mday = dateTime.Day;
  tm.tm_hour = dateTime.Hour;
  tm.tm_min = dateTime.Minute;
  tm.tm_sec = dateTime.Second;
  // Tells mktime which reading to take of an hour that repeats when clocks go back.
  tm.tm_isdst = dateTime.IsDst;
  const time_t seconds = std::mktime(&tm);
  return static_cast<int64_t>(seconds) * kMsPerSecond + dateTime.Millisecond;
}

DateTime TimeUtils::ConvertTime(int64_t timeStamp) {
  // Flooring keeps the millisecond field within 0..999 before 1970: -1 becomes second -1 plus 999.
  const time_t seconds = static_cast<time_t>(FloorDiv(timeStamp, kMsPerSecond));
  std::tm tm{};
  if (!localtime_r(&seconds, &tm)) {
    engine::Log::Error("TimeUtils: timestamp {} is out of the calendar's range", timeStamp);
    return UTC_TIME;
  }
  return DateTime{tm.tm_year + 1900,
                  tm.tm_mon + 1,
                  tm.tm_mday,
                  tm.tm_hour,
                  tm.tm_min,
                  tm.tm_sec,
                  static_cast<int>(timeStamp - static_cast<int64_t>(seconds) * kMsPerSecond),
                  tm.tm_isdst};
}

int64_t TimeUtils::GetNextDayTimeSpan(int64_t timeSpan) {
  const DateTime day = ConvertTime(timeSpan);
  // mktime carries the 32nd of a month (or the 29th of February) into the next month.
  return ConvertTime(DateTime{day.Year, day.Month, day.Day + 1});
}

int TimeUtils::GetAfterDay(int64_t timeSpan) {
  return GetAfterDay(timeSpan, NowMilliseconds());
}

int TimeUtils::GetAfterDay(int64_t timeSpan, int64_t now) {
  // From 23:59 to 00:01 the next day counts as 1; a timeSpan on a later date than now gives a
  // negative result.
  return static_cast<int>(DayNumber(ConvertTime(now)) - DayNumber(ConvertTime(timeSpan)));
}

int64_t TimeUtils::NowMilliseconds() {
  return engine::Clock::NowMilliseconds();
}

void TimeUtils::SetClockOffset(int64_t milliseconds) {
  engine::Clock::SetOffset(milliseconds);
}
