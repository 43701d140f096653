#pragma once
// Internal: turns laid-out text into pictures. Every piece is rendered once per layer (shadow,
// outline, fill) with SDL_ttf and composited into pages of at most kPageHeight rows, so a
// steady frame draws a finished picture per page and renders nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui_detail {

// Measures with a font's faces.
class FontMeasure : public TextMeasure {
 public:
  explicit FontMeasure(Font& font) : font_(font) {}
  float Width(std::string_view utf8, const TextStyle& style) override;
  FontMetrics Metrics(const TextStyle& style) override;

 private:
  Font& font_;
  std::string scratch_;  // NUL-terminated copy for the C interface
};

struct TextEffects {
  int outlineWidth = 0;  // pixels; 0 none
  Color outlineColor{0, 0, 0, 1};
  Vec2 shadowOffset{};  // canvas units, y up; (0, 0) none
  Color shadowColor{0, 0, 0, 0.5f};
  // Pixels the effects reach beyond the text on each side.
  float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  void ComputePads();
};

struct TextPage {
  std::shared_ptr<Texture> texture;
  float top = 0;  // rows of the text above this page (the page starts padTop above it)
};

constexpr int kPageHeight = 2048;

// Colours come from the runs with their alpha; the draw multiplies in the graphic's alpha.
void RasterizeText(const RichText& text, const TextLayout& layout, float alignX, Font& font,
                   const TextEffects& effects, std::vector<TextPage>& pages);

}  // namespace engine::ui_detail
