#include "engine/ui/LineBreaks.h"

#include <linebreak.h>

#include <string_view>

namespace engine::text_detail {
namespace {

// The groups the rules below speak of; everything else is left to libunibreak.
enum class Group {
  Other,
  Letter,             // Latin and Cyrillic letters, and the ASCII symbols that break like them
  Digit,              // 0-9
  Prefix,             // a currency sign before an amount: "¥30"
  Postfix,            // a unit or sign after an amount: "30%", "25℃"
  WideOpening,        // full-width opening brackets: "（" "《" "【"
  Closing,            // punctuation that ends a clause or a quote
  BreakAfter,         // dashes, "/", "|", the typographic spaces and the iteration marks
  Leader,             // "…" and its shorter kin
  IdeographicSpace,   // U+3000
  Glue,               // no-break spaces and hyphen
  Ideograph,          // Chinese, kana, Hangul and the full-width forms of letters and digits
  RegionalIndicator,  // half of a flag
};

bool In(uint32_t cp, std::u32string_view set) {
  return set.find(char32_t(cp)) != std::u32string_view::npos;
}

Group GroupOf(uint32_t cp) {
  if (cp >= '0' && cp <= '9') return Group::Digit;
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || In(cp, U"#&*<=>@^_`~") ||
      (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x400 && cp <= 0x4FF) ||
      In(cp, U"‗•‣‸‾‿⁀⁁⁂⁃⁊⁋⁌⁍⁎⁏⁐⁑⁒⁓⁔⁕⁜"))
    return Group::Letter;
  if (In(cp, U"$+\\£¥€＄")) return Group::Prefix;
  if (In(cp, U"%¢°‰‱′″‴‵‶‷℃％")) return Group::Postfix;
  if (In(cp, U"〈《「『【〔〖〘〚〝（［｛｟｢")) return Group::WideOpening;
  if (In(cp, U"!),.:;?]}’”、。〉》」』】〕〗〙〛〞〟〜！），．：；？］｝｠｡｣､‧‼‽⁄⁆⁇⁈⁉⁖⁘⁙⁚⁛⁝⁞"))
    return Group::Closing;
  if (In(cp, U"․‥…")) return Group::Leader;
  if (In(cp, U"-/|‐‒–—々〻〼･") || (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007) || cp == 0x205F)
    return Group::BreakAfter;
  if (cp == 0x3000) return Group::IdeographicSpace;
  if (In(cp, U"\u00A0\u2007\u2011\u202F")) return Group::Glue;
  if (cp >= 0x1F1E6 && cp <= 0x1F1FF) return Group::RegionalIndicator;
  if (In(cp, U"·―‖†‡※") || (cp >= 0x3003 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
      (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
      (cp >= 0xFF01 && cp <= 0xFF5E) || (cp >= 0x20000 && cp <= 0x3FFFD))
    return Group::Ideograph;
  return Group::Other;
}

// The desktop's answer between two characters where the versions are known to differ;
// `given` where they agree.
char DesktopBreak(Group before, Group after, char given) {
  if ((before == Group::Letter || before == Group::Digit) && after == Group::WideOpening)
    return LINEBREAK_NOBREAK;  // "Redslice（" and "3《" hold together
  if (before == Group::Letter && (after == Group::Prefix || after == Group::Postfix))
    return LINEBREAK_ALLOWBREAK;
  if (after == Group::Leader && (before == Group::Closing || before == Group::BreakAfter ||
                                 before == Group::Prefix || before == Group::Postfix))
    return LINEBREAK_ALLOWBREAK;  // "！……"
  // The ideographic space breaks like an ideograph.
  if (after == Group::IdeographicSpace &&
      (before == Group::Ideograph || before == Group::IdeographicSpace || before == Group::Letter ||
       before == Group::Digit || before == Group::Postfix || before == Group::Closing ||
       before == Group::BreakAfter || before == Group::Leader))
    return LINEBREAK_ALLOWBREAK;
  if (before == Group::IdeographicSpace && (after == Group::Postfix || after == Group::Glue))
    return LINEBREAK_NOBREAK;
  if (before == Group::RegionalIndicator && after == Group::RegionalIndicator)
    return LINEBREAK_NOBREAK;  // a flag stays whole (pairs are marked below)
  return given;
}

// The system's libunibreak aborts on a regional indicator; each is handed over as an
// ideograph of the same length in UTF-8, which breaks as one on both versions. Texts without
// one (nearly all) are handed over as they are, with no copy.
bool HasRegionalIndicator(const std::string& plain) {
  for (uint32_t i = 0; i < plain.size(); i = NextCodepoint(plain, i))
    if (GroupOf(CodepointAt(plain, i)) == Group::RegionalIndicator) return true;
  return false;
}

std::string WithoutRegionalIndicators(const std::string& plain) {
  std::string copy = plain;
  for (uint32_t i = 0; i < copy.size(); i = NextCodepoint(copy, i)) {
    if (GroupOf(CodepointAt(copy, i)) == Group::RegionalIndicator && i + 4 <= copy.size())
      copy.replace(i, 4, "\xF0\xA0\x80\x80");  // U+20000
  }
  return copy;
}

}  // namespace

uint32_t NextCodepoint(const std::string& s, uint32_t i) {
  ++i;
  while (i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

uint32_t CodepointAt(const std::string& s, uint32_t i) {
  const auto lead = uint8_t(s[i]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t cp = extra ? lead & (0x3F >> extra) : lead;
  for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
  return cp;
}

void FindLineBreaks(const std::string& plain, std::vector<char>& breaks) {
  static const bool ready = (init_linebreak(), true);
  (void)ready;
  const auto n = uint32_t(plain.size());
  breaks.resize(n);
  if (!n) return;
  const auto find = [&](const std::string& text) {
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), n, "zh", breaks.data());
  };
  if (HasRegionalIndicator(plain))
    find(WithoutRegionalIndicators(plain));
  else
    find(plain);
  // The older version keeps a single leading space with what follows it.
  if (plain[0] == ' ' && n > 1 && plain[1] != ' ' && breaks[0] == LINEBREAK_ALLOWBREAK)
    breaks[0] = LINEBREAK_NOBREAK;
  int flagHalves = 0;  // regional indicators in a row: a break may come after each pair
  for (uint32_t i = 0, next = NextCodepoint(plain, 0); next < n;
       i = next, next = NextCodepoint(plain, next)) {
    const Group before = GroupOf(CodepointAt(plain, i)), after = GroupOf(CodepointAt(plain, next));
    flagHalves = before == Group::RegionalIndicator ? flagHalves + 1 : 0;
    char& at = breaks[next - 1];
    if (at != LINEBREAK_ALLOWBREAK && at != LINEBREAK_NOBREAK) continue;
    if (before == Group::RegionalIndicator && after == Group::RegionalIndicator &&
        flagHalves % 2 == 0)
      continue;  // between two flags
    at = DesktopBreak(before, after, at);
  }
}

}  // namespace engine::text_detail
