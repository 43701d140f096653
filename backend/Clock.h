#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace redslice::backend {

// Milliseconds since 1970-01-01 UTC. Injected so tests can move the day on.
using Clock = std::function<std::int64_t()>;

std::int64_t SystemNowMs();

// Day number of `nowMs` for the daily caps and counts: days since 1970-01-01 in the zone
// `utcOffsetMinutes` east of UTC, or in this machine's local zone when unset.
std::int64_t DayNumber(std::int64_t nowMs, std::optional<int> utcOffsetMinutes);
// The first millisecond of day number `day` in the same zone.
std::int64_t DayStartMs(std::int64_t day, std::optional<int> utcOffsetMinutes);
// "YYYY-MM-DD HH:MM:SS" of `ms` in the same zone.
std::string FormatTimeMs(std::int64_t ms, std::optional<int> utcOffsetMinutes);

}  // namespace redslice::backend
