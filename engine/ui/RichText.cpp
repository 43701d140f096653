/*
 * Splits marked-up text into plain bytes and styled runs in one pass. Parse looks for the next
 * tag, appends the text before it in the current style, then lets Tag change that style; open_ is
 * the stack of styles to return to. Any refusal ends in TakeAsTyped, which drops the partial
 * result.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace engine {
namespace {

enum Kind { kColor, kSize, kBold, kUnknown };

Kind KindOf(std::string_view name) {
  if (name == "color") return kColor;
  if (name == "size") return kSize;
  if (name == "b") return kBold;
  return kUnknown;
}

bool IsLetter(char c) {
  // ASCII only, so bytes of UTF-8 sequences are not letters, whatever the locale.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "<name>", "<name=value>" or "</name>": the tag's inside when the text at `at` is one.
bool TagAt(std::string_view text, size_t at, std::string_view& inside) {
  const size_t close = text.find('>', at + 1);
  if (close == std::string_view::npos) return false;
  inside = text.substr(at + 1, close - at - 1);
  size_t i = !inside.empty() && inside[0] == '/' ? 1 : 0;
  const size_t nameStart = i;
  while (i < inside.size() && IsLetter(inside[i])) ++i;
  if (i == nameStart) return false;
  if (i == inside.size()) return true;
  if (inside[i] != '=') return false;
  // A value holding '<' or a line break makes this '<' plain text, and the search goes on behind
  // it: in "<color=<b>" the tag found is "<b>".
  return inside.find_first_of("<\n", i) == std::string_view::npos;
}

bool ParseSize(std::string_view v, int& size) {
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole value must be a positive number: "12px", "0" and an overflowing number are refused,
  // leaving `size` as it was.
  if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
  size = n;
  return true;
}

}  // namespace

// `text` must not be a view of Plain(), which is cleared first. "a<b>c</b>" gives "ac" with runs
// [0, 1) in the base style and [1, 2) in bold.
bool RichText::Parse(std::string_view text, const TextStyle& base, bool markup) {
  plain_.clear();
  runs_.clear();
  open_.clear();
  if (!markup) {
    TakeAsTyped(text, base);
    return true;
  }
  TextStyle style = base;
  size_t i = 0;
  while (i < text.size()) {
    size_t next = text.find('<', i);
    std::string_view inside;
    while (next != std::string_view::npos && !TagAt(text, next, inside))
      next = text.find('<', next + 1);
    if (next == std::string_view::npos) next = text.size();
    Append(text.substr(i, next - i), style);
    if (next == text.size()) break;
    if (!Tag(inside, style)) {
      TakeAsTyped(text, base);
      return false;
    }
    // Adds 2 for the angle brackets, which `inside` leaves out.
    i = next + inside.size() + 2;
  }
  if (!open_.empty()) {
    TakeAsTyped(text, base);
    return false;
  }
  return true;
}

bool RichText::Tag(std::string_view tag, TextStyle& style) {
  if (tag[0] == '/') {
    const Kind kind = KindOf(tag.substr(1));
    // Only the innermost open tag can be closed. An unknown name never matches, as kUnknown is
    // never pushed.
    if (open_.empty() || open_.back().kind != kind) return false;
    style = open_.back().before;
    open_.pop_back();
    return true;
  }
  const size_t eq = tag.find('=');
  const std::string_view name = tag.substr(0, eq);
  const std::string_view value =
      eq == std::string_view::npos ? std::string_view() : tag.substr(eq + 1);
  const Kind kind = KindOf(name);
  // Changes go to a copy, so a refused tag leaves `style` untouched and the old one can be pushed
  // for the closing tag.
  TextStyle next = style;
  bool ok = false;
  switch (kind) {
    case kColor:
      ok = Color::Parse(std::string(value).c_str(), next.color);
      break;
    case kSize:
      ok = ParseSize(value, next.size);
      break;
    case kBold:
      ok = eq == std::string_view::npos;
      next.bold = true;
      break;
    case kUnknown:
      break;
  }
  if (!ok) return false;
  open_.push_back({kind, style});
  style = next;
  return true;
}

void RichText::Append(std::string_view text, const TextStyle& style) {
  if (text.empty()) return;
  const auto begin = uint32_t(plain_.size());
  plain_.append(text);
  // Text that carries on in the same style extends the last run: "a<b></b>c" ends as the single
  // run [0, 2).
  if (!runs_.empty() && runs_.back().style == style && runs_.back().end == begin) {
    runs_.back().end = uint32_t(plain_.size());
    return;
  }
  runs_.push_back({begin, uint32_t(plain_.size()), style});
}

void RichText::TakeAsTyped(std::string_view text, const TextStyle& base) {
  plain_.clear();
  runs_.clear();
  open_.clear();
  Append(text, base);
}

}  // namespace engine
