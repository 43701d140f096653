/*
 * Breaks styled UTF-8 text into lines and gives each line its pieces, size and baseline. Build
 * walks the text from one break opportunity to the next, adding each stretch to the open line or
 * closing that line first; PlaceUnbreakable splits a stretch too wide for any line. AddRange cuts
 * stretches into pieces of a single style, and EndLine trims, measures and stacks the finished
 * line. The pieces of the open line are those from lineStart_ onward.
 */
#include "engine/ui/TextLayout.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool IsNewline(char c) {
  return c == '\n' || c == '\r';
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

uint32_t NextCodepoint(const std::string& s, uint32_t i) {
  // Steps at least one byte, so a stray continuation byte cannot stall the caller's loop.
  ++i;
  while (i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

void InitBreaking() {
  static const bool ready = (init_linebreak(), true);
  (void)ready;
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
    // A range that crosses styles is measured run by run, each part at its own size.
    if (b < e) w += measure_->Width(std::string_view(plain).substr(b, e - b), StyleOf({b, e, r}));
  }
  return w;
}

void TextLayout::AddRange(uint32_t begin, uint32_t end) {
  for (uint32_t r = 0; r < text_->Runs().size(); ++r) {
    const StyledRun& run = text_->Runs()[r];
    const uint32_t b = std::max(begin, run.begin), e = std::min(end, run.end);
    if (b >= e) continue;
    // Joins a stretch to the piece before it when style and position continue; the size test keeps
    // it from growing a piece of the line already closed.
    if (pieces_.size() > lineStart_ && pieces_.back().run == r && pieces_.back().end == b)
      pieces_.back().end = e;
    else
      pieces_.push_back({b, e, r});
  }
}

void TextLayout::Build(const RichText& text, const TextLayoutOptions& options,
                       TextMeasure& measure) {
  InitBreaking();
  // StyleOf and LineText read through these pointers, so the text and options must outlive the use
  // of the layout.
  text_ = &text;
  options_ = &options;
  measure_ = &measure;
  lines_.clear();
  pieces_.clear();
  lineStart_ = 0;
  lineWidth_ = 0;
  width_ = height_ = 0;
  const std::string& plain = text.Plain();
  const auto n = uint32_t(plain.size());
  breaks_.resize(n);
  if (n)
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(plain.data()), n, "zh", breaks_.data());
  bool endedWithNewline = false;
  for (uint32_t pos = 0; pos < n;) {
    uint32_t last = pos;
    // The break flag sits on the last byte before a break, so the stretch ends with that byte
    // included.
    while (last + 1 < n && breaks_[last] != LINEBREAK_ALLOWBREAK &&
           breaks_[last] != LINEBREAK_MUSTBREAK)
      ++last;
    const uint32_t end = last + 1;
    uint32_t visible = end;
    while (visible > pos && IsNewline(plain[visible - 1])) --visible;
    // Trailing spaces do not count towards fitting: on a line of 70 with a limit of 100, a word of
    // 30 plus a space of 5 still stays.
    uint32_t fit = visible;
    while (fit > pos && IsSpace(plain[fit - 1])) --fit;
    const bool open = pieces_.size() > lineStart_;
    const float fitWidth = RangeWidth(pos, fit);
    if (options.wrap && open && lineWidth_ + fitWidth > options.maxWidth) EndLine();
    if (options.wrap && fitWidth > options.maxWidth) {
      PlaceUnbreakable(pos, visible);
    } else {
      AddRange(pos, visible);
      lineWidth_ += RangeWidth(pos, visible);
    }
    endedWithNewline = visible < end;
    if (endedWithNewline) EndLine();
    pos = end;
  }
  // Empty text still gets one line, and a closing newline adds an empty one: "a\n" makes two.
  if (pieces_.size() > lineStart_ || lines_.empty() || endedWithNewline) EndLine();
}

void TextLayout::PlaceUnbreakable(uint32_t begin, uint32_t end) {
  const std::string& plain = text_->Plain();
  uint32_t from = begin;
  for (uint32_t at = begin; at < end;) {
    const uint32_t next = NextCodepoint(plain, at);
    const float w = RangeWidth(at, next);
    // The test on from lets a line take one character even if that alone is too wide, so the loop
    // moves on. With a limit of 100 and characters of 40, each line takes two.
    if (at > from && lineWidth_ + w > options_->maxWidth) {
      AddRange(from, at);
      EndLine();
      from = at;
    }
    lineWidth_ += w;
    at = next;
  }
  // The rest stays on the open line, where following text may join it.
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
  // A line without pieces takes its height from the base style, scaled as StyleOf scales runs.
  if (line.pieceCount == 0) {
    TextStyle base = options_->base;
    base.size = std::max(1, int(std::lround(float(base.size) * options_->sizeScale)));
    m = measure_->Metrics(base);
  }
  for (uint32_t i = lineStart_; i < pieces_.size(); ++i) {
    LayoutPiece& p = pieces_[i];
    const TextStyle style = StyleOf(p);
    p.x = line.width;
    // Measured again after trimming, so hanging spaces count neither for alignment nor for the
    // block's width.
    p.width = measure_->Width(std::string_view(plain).substr(p.begin, p.end - p.begin), style);
    line.width += p.width;
    const FontMetrics pm = measure_->Metrics(style);
    // The largest metrics win, so mixed sizes share one baseline and the tallest piece sets the
    // line height.
    m = {std::max(m.ascent, pm.ascent), std::max(m.descent, pm.descent),
         std::max(m.lineSkip, pm.lineSkip)};
  }
  line.top = height_;
  // Rounding keeps line tops on whole units: a skip of 37 at spacing 1.2 is 44.4 and becomes 44.
  line.height = std::round(m.lineSkip * options_->lineSpacing);
  line.baseline = line.top + m.ascent;
  height_ += line.height;
  width_ = std::max(width_, line.width);
  lines_.push_back(line);
  lineStart_ = uint32_t(pieces_.size());
  lineWidth_ = 0;
}

std::string TextLayout::LineText(size_t line) const {
  std::string s;
  const LayoutLine& l = lines_[line];
  for (uint32_t i = l.firstPiece; i < l.firstPiece + l.pieceCount; ++i)
    s.append(text_->Plain(), pieces_[i].begin, pieces_[i].end - pieces_[i].begin);
  return s;
}

}  // namespace engine
