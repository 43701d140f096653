#pragma once
// What may appear of a player's identifiers in a log line: user ids, authorisation codes,
// open ids, risk tokens and public addresses are personal or secret, so a line keeps at most
// their last two characters ("***42"), enough to tell two apart while debugging.
#include <cstdint>
#include <string>
#include <string_view>

struct LogMask {
  static std::string Mask(std::string_view text);
  static std::string Mask(int64_t number);
};
