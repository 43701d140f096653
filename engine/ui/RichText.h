#pragma once
// Text with inline styles: <color=#RRGGBB> or <color=#RRGGBBAA>, <size=N> (pixels), <b>, each
// closed by </color>, </size>, </b> in reverse order of opening. A '<' that does not start a tag
// ("3 < 5") is text. When a tag is unknown or the tags do not balance, the whole text is shown as
// typed, tags included, so a mistake is visible rather than silently eaten.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct TextStyle {
  Color color = Color::White();
  int size = 32;
  bool bold = false;
  bool operator==(const TextStyle&) const = default;
};

// Bytes [begin, end) of the plain text, drawn in one style.
struct StyledRun {
  uint32_t begin = 0, end = 0;
  TextStyle style;
};

class RichText {
 public:
  // Returns false when the markup was refused and the text kept as typed. With markup false
  // the text is taken as typed without looking for tags.
  bool Parse(std::string_view text, const TextStyle& base, bool markup = true);

  const std::string& Plain() const { return plain_; }
  // In order, covering the plain text; never empty ranges.
  const std::vector<StyledRun>& Runs() const { return runs_; }

 private:
  struct Open {
    int kind;
    TextStyle before;
  };
  bool Tag(std::string_view tag, TextStyle& style);
  void Append(std::string_view text, const TextStyle& style);
  void TakeAsTyped(std::string_view text, const TextStyle& base);

  std::string plain_;
  std::vector<StyledRun> runs_;
  std::vector<Open> open_;
};

}  // namespace engine
