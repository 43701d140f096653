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
  // An address ("http://host:port/avatar/<uid>.bmp") with every number of its path masked:
  // addresses the backend hands out carry the user id.
  static std::string MaskAddress(std::string_view address);
};
