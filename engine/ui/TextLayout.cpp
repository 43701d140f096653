/*
 * Breaks plain text into lines and positions the styled pieces on each. Build walks the text one
 * unit at a time, from one break opportunity to the next, adds each to the open line as pieces
 * split where the style run changes, and closes the line when a unit does not fit or a newline
 * ends it. The open line is whatever pieces_ holds from lineStart_ on; its positions, widths and
 * height are settled in EndLine. The text and options are kept by pointer and must outlive the
 * layout, because StyleOf and LineText read them later, while the measure is used only during
 * Build.
 */
#include "engine/ui/TextLayout.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/LineBreaks.h"

namespace engine {
namespace {

using text_detail::CodepointAt;
using text_detail::NextCodepoint;

bool IsNewline(char c) {
  return c == '\n' || c == '\r';
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// Punctuation that closes what comes before it: never first on a line, and never with a
// single character as the whole last line of a paragraph.
bool IsClosing(uint32_t cp) {
  switch (cp) {
    case '!':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
    case ')':
    case 0x2026:  // …
    case 0x3001:
    case 0x3002:  // 、。
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:  // 〉》」』】
    case 0x301C:  // 〜
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:  // ！），：；？
    case 0xFF5E:  // ～
      return true;
    default:
      return false;
  }
}

// The line-breaking rules let a line start with a fullwidth tilde ("～"), which the game's
// texts use to close a sentence: it stays with the character before it.
void KeepTildesWithTheirWord(const std::string& plain, std::vector<char>& breaks) {
  for (uint32_t i = 1; i < plain.size(); i = NextCodepoint(plain, i)) {
    const uint32_t cp = CodepointAt(plain, i);
    if ((cp == 0xFF5E || cp == 0x301C) && breaks[i - 1] == LINEBREAK_ALLOWBREAK)
      breaks[i - 1] = LINEBREAK_NOBREAK;
  }
}

// A unit of one character (or none) and closing punctuation after it: "拿！".
bool IsStrayTail(const std::string& plain, uint32_t begin, uint32_t end) {
  int characters = 0, closing = 0;
  for (uint32_t i = begin; i < end; i = NextCodepoint(plain, i))
    ++(IsClosing(CodepointAt(plain, i)) ? closing : characters);
  // "拿！" counts one and one and is stray, "拿来！" has two characters and is not, and a lone "拿" has
  // no closing mark.
  return closing > 0 && characters <= 1;
}

}  // namespace

TextStyle TextLayout::StyleOf(const LayoutPiece& piece) const {
  TextStyle s = text_->Runs()[piece.run].style;
  s.size = std::max(1, int(std::lround(float(s.size) * options_->sizeScale)));
  return s;
}

float TextLayout::RangeWidth(uint32_t begin, uint32_t end) {
  float w = 0;
  const std::string& plain = text_->Plain();
  for (uint32_t r = 0; r < text_->Runs().size(); ++r) {
    const StyledRun& run = text_->Runs()[r];
    const uint32_t b = std::max(begin, run.begin), e = std::min(end, run.end);
    if (b < e) w += measure_->Width(std::string_view(plain).substr(b, e - b), StyleOf({b, e, r}));
  }
  return w;
}

void TextLayout::AddRange(uint32_t begin, uint32_t end) {
  for (uint32_t r = 0; r < text_->Runs().size(); ++r) {
    const StyledRun& run = text_->Runs()[r];
    const uint32_t b = std::max(begin, run.begin), e = std::min(end, run.end);
    if (b >= e) continue;
    // A piece grows only within the open line and one run, so it never reaches back into a closed
    // line.
    if (pieces_.size() > lineStart_ && pieces_.back().run == r && pieces_.back().end == b)
      pieces_.back().end = e;
    else
      pieces_.push_back({b, e, r});
  }
}

void TextLayout::Build(const RichText& text, const TextLayoutOptions& options,
                       TextMeasure& measure) {
  text_ = &text;
  options_ = &options;
  measure_ = &measure;
  lines_.clear();
  pieces_.clear();
  lineStart_ = 0;
  lineWidth_ = 0;
  unitsOnLine_ = 0;
  width_ = height_ = 0;
  const std::string& plain = text.Plain();
  const auto n = uint32_t(plain.size());
  text_detail::FindLineBreaks(plain, breaks_);
  KeepTildesWithTheirWord(plain, breaks_);
  bool endedWithNewline = false;
  for (uint32_t pos = 0; pos < n;) {
    uint32_t last = pos;
    while (last + 1 < n && breaks_[last] != LINEBREAK_ALLOWBREAK &&
           breaks_[last] != LINEBREAK_MUSTBREAK)
      ++last;
    const uint32_t end = last + 1;
    uint32_t visible = end;
    while (visible > pos && IsNewline(plain[visible - 1])) --visible;
    // For "ab \n" starting at 0, end is 4, visible 3 and fit 2, so the trailing space cannot push
    // the unit to the next line.
    uint32_t fit = visible;
    while (fit > pos && IsSpace(plain[fit - 1])) --fit;
    const bool open = pieces_.size() > lineStart_;
    const float fitWidth = RangeWidth(pos, fit);
    if (options.wrap && open && lineWidth_ + fitWidth > options.maxWidth) {
      // The last line of a paragraph would hold only "拿！": the unit before goes down too.
      const bool endsParagraph = end >= n || visible < end;
      // Two units are needed so that one stays behind when the other moves; with just one the line
      // would be left empty.
      if (endsParagraph && unitsOnLine_ >= 2 && IsStrayTail(plain, pos, fit))
        CarryLastUnitDown(pos);
      else
        EndLine();
    }
    if (options.wrap && fitWidth > options.maxWidth) {
      PlaceUnbreakable(pos, visible);
      unitsOnLine_ = 0;  // cut where it had to be: nothing to carry from this line
    } else {
      AddRange(pos, visible);
      // A running sum over units, used to decide breaks; EndLine measures whole pieces again for
      // the final widths.
      lineWidth_ += RangeWidth(pos, visible);
      lastUnit_ = pos;
      ++unitsOnLine_;
    }
    endedWithNewline = visible < end;
    if (endedWithNewline) EndLine();
    pos = end;
  }
  // A final "\n" gives one more empty line, so "a\n" has two, and an empty text has one.
  if (pieces_.size() > lineStart_ || lines_.empty() || endedWithNewline) EndLine();
}

void TextLayout::CarryLastUnitDown(uint32_t end) {
  const uint32_t from = lastUnit_;
  while (pieces_.size() > lineStart_ && pieces_.back().end > from) {
    // A piece inside the unit goes; one that AddRange merged with earlier text is cut back to
    // where the unit starts.
    if (pieces_.back().begin >= from)
      pieces_.pop_back();
    else
      pieces_.back().end = from;
  }
  EndLine();
  AddRange(from, end);
  // EndLine has just reset these, so they are set after it.
  lineWidth_ = RangeWidth(from, end);
  lastUnit_ = from;
  unitsOnLine_ = 1;
}

void TextLayout::PlaceUnbreakable(uint32_t begin, uint32_t end) {
  const std::string& plain = text_->Plain();
  uint32_t from = begin;
  for (uint32_t at = begin; at < end;) {
    const uint32_t next = NextCodepoint(plain, at);
    const float w = RangeWidth(at, next);
    // The test at > from puts at least one character on a line, however narrow. With advances of
    // 10 and a maxWidth of 25, "abcde" gives "ab", "cd" and "e".
    if (at > from && lineWidth_ + w > options_->maxWidth) {
      AddRange(from, at);
      EndLine();
      from = at;
    }
    lineWidth_ += w;
    at = next;
  }
  // The rest stays on the open line, so that text after it can follow.
  AddRange(from, end);
}

void TextLayout::EndLine() {
  const std::string& plain = text_->Plain();
  // Spaces at the end of a line hang past it.
  while (pieces_.size() > lineStart_) {
    LayoutPiece& p = pieces_.back();
    while (p.end > p.begin && IsSpace(plain[p.end - 1])) --p.end;
    if (p.end > p.begin) break;
    pieces_.pop_back();
  }
  LayoutLine line;
  line.firstPiece = lineStart_;
  line.pieceCount = uint32_t(pieces_.size()) - lineStart_;
  FontMetrics m;
  // With no piece to measure, an empty line takes its height from the scaled base style.
  if (line.pieceCount == 0) {
    TextStyle base = options_->base;
    base.size = std::max(1, int(std::lround(float(base.size) * options_->sizeScale)));
    m = measure_->Metrics(base);
  }
  for (uint32_t i = lineStart_; i < pieces_.size(); ++i) {
    LayoutPiece& p = pieces_[i];
    const TextStyle style = StyleOf(p);
    p.x = line.width;
    p.width = measure_->Width(std::string_view(plain).substr(p.begin, p.end - p.begin), style);
    line.width += p.width;
    const FontMetrics pm = measure_->Metrics(style);
    m = {std::max(m.ascent, pm.ascent), std::max(m.descent, pm.descent),
         std::max(m.lineSkip, pm.lineSkip)};
  }
  line.top = height_;
  // A lineSkip of 37 at spacing 1.2 gives 44; the extra falls below the text, since the baseline
  // depends on the ascent alone.
  line.height = std::round(m.lineSkip * options_->lineSpacing);
  line.baseline = line.top + m.ascent;
  height_ += line.height;
  width_ = std::max(width_, line.width);
  lines_.push_back(line);
  lineStart_ = uint32_t(pieces_.size());
  lineWidth_ = 0;
  unitsOnLine_ = 0;
}

// Leaves out the newline and the spaces trimmed from the line's end; `line` must be a valid index.
std::string TextLayout::LineText(size_t line) const {
  std::string s;
  const LayoutLine& l = lines_[line];
  for (uint32_t i = l.firstPiece; i < l.firstPiece + l.pieceCount; ++i)
    s.append(text_->Plain(), pieces_[i].begin, pieces_[i].end - pieces_[i].begin);
  return s;
}

}  // namespace engine
