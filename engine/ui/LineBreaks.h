#pragma once
// Internal to engine/ui: where a text may break, the same on every build. The desktop links
// the system's libunibreak and the web build the sysroot's, a later version whose rules and
// character data differ in a few places that Chinese text meets (a letter before "（" or "%",
// the ideographic space, "…" after punctuation, a lone leading space) and which aborts on none
// of them; the desktop's answers are the ones kept, since what players and the screenshots
// see was laid out by them.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::text_detail {

uint32_t NextCodepoint(const std::string& s, uint32_t i);
uint32_t CodepointAt(const std::string& s, uint32_t i);

// One code per byte, libunibreak's (LINEBREAK_MUSTBREAK, _ALLOWBREAK, _NOBREAK, _INSIDEACHAR),
// each at the last byte of a character for the place after it; `breaks` takes plain's size.
void FindLineBreaks(const std::string& plain, std::vector<char>& breaks);

}  // namespace engine::text_detail
