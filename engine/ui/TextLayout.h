#pragma once
// Lines of a styled text: where each line breaks, which pieces (same style, same line) it holds
// and where they sit. Breaks follow the Unicode line-breaking rules (libunibreak), so Chinese
// wraps between any two characters but closing punctuation ("，" "。" "）") stays on the line
// before and opening punctuation on the line after; spaces at a line's end do not count
// towards its width. A run of text with no break opportunity that is wider than the line is cut
// between characters. "\n" always breaks. The breaks are the same on the desktop and in the
// browser, whichever libunibreak each links (LineBreaks.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"

namespace engine {

struct FontMetrics {
  float ascent = 0;    // above the baseline
  float descent = 0;   // below the baseline, positive
  float lineSkip = 0;  // baseline to baseline
};

// How wide text is drawn; the real one measures with the font, tests use fixed advances.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float Width(std::string_view utf8, const TextStyle& style) = 0;
  virtual FontMetrics Metrics(const TextStyle& style) = 0;
};

struct TextLayoutOptions {
  float maxWidth = 0;
  bool wrap = true;
  float lineSpacing = 1;
  float sizeScale = 1;  // best fit: every size of the text times this
  TextStyle base;       // the style of empty lines
};

struct LayoutPiece {
  uint32_t begin = 0, end = 0;  // bytes of the plain text
  uint32_t run = 0;             // index into the rich text's runs
  float x = 0, width = 0;       // from the line's left edge
};

struct LayoutLine {
  uint32_t firstPiece = 0, pieceCount = 0;
  float width = 0;
  float top = 0, baseline = 0, height = 0;  // from the top of the text, downwards
};

class TextLayout {
 public:
  void Build(const RichText& text, const TextLayoutOptions& options, TextMeasure& measure);

  const std::vector<LayoutLine>& Lines() const { return lines_; }
  const std::vector<LayoutPiece>& Pieces() const { return pieces_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  // The style a piece is drawn in (sizes scaled).
  TextStyle StyleOf(const LayoutPiece& piece) const;
  // The plain text of one line (tests and tools).
  std::string LineText(size_t line) const;

 private:
  float RangeWidth(uint32_t begin, uint32_t end);
  void AddRange(uint32_t begin, uint32_t end);
  void PlaceUnbreakable(uint32_t begin, uint32_t end);
  // Moves the open line's last unit (from lastUnit_ to `end`) to a new line.
  void CarryLastUnitDown(uint32_t end);
  void EndLine();

  const RichText* text_ = nullptr;
  const TextLayoutOptions* options_ = nullptr;
  TextMeasure* measure_ = nullptr;
  std::vector<char> breaks_;
  std::vector<LayoutLine> lines_;
  std::vector<LayoutPiece> pieces_;
  uint32_t lineStart_ = 0;  // first piece of the open line
  float lineWidth_ = 0;
  uint32_t lastUnit_ = 0;  // where the open line's last unbroken unit starts
  int unitsOnLine_ = 0;    // units placed whole on the open line
  float width_ = 0, height_ = 0;
};

}  // namespace engine
