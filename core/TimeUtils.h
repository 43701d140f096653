#pragma once
// Calendar times ↔ the millisecond timestamps (since 1970-01-01 00:00 UTC) stored in the save
// and exchanged with the backend. Date-times are local clock readings in the process's time
// zone (TZ), with its daylight-saving rules applied per date.
#include <cstdint>

struct DateTime {
  int Year = 1970;
  int Month = 1;  // 1-12
  int Day = 1;    // 1-31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  // Daylight-saving flag of the reading: -1 unknown, else 0/1. Set by ConvertTime(timeStamp)
  // so that the repeated hour when clocks go back converts back to the same instant.
  int IsDst = -1;

  bool operator==(const DateTime&) const = default;
};

class TimeUtils {
 public:
  static constexpr DateTime UTC_TIME{};  // 1970-01-01 00:00

  // Milliseconds since 1970 UTC of a local date-time. A reading inside the hour skipped when
  // clocks go forward is read with the offset before the change (02:30 is 03:30 after it); a
  // reading in the repeated hour without IsDst is one of its two occurrences (the C library's
  // choice).
  static int64_t ConvertTime(const DateTime& dateTime);
  // The local date-time of a millisecond timestamp.
  static DateTime ConvertTime(int64_t timeStamp);
  // The timestamp of local midnight starting the day after timeSpan's local date.
  static int64_t GetNextDayTimeSpan(int64_t timeSpan);
  // Whole days from timeSpan's local calendar date to today's (or now's) local calendar date.
  static int GetAfterDay(int64_t timeSpan);
  static int GetAfterDay(int64_t timeSpan, int64_t now);

  // The engine's wall clock, moved by the offset (0 unless a test or the launcher's test seam
  // sets it: a run "seven days later" without waiting a week).
  static int64_t NowMilliseconds();
  static void SetClockOffset(int64_t milliseconds);
};
