#pragma once
// Internal: turns laid-out text into quads of atlas glyphs, one per glyph and layer (shadow,
// outline, fill, in that order, each layer over the whole text as a picture of it would be
// composited), so a steady frame draws them again and renders nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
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

// One glyph of one layer: its pixels in an atlas page and where they go, in pixels from the
// top-left corner of the text's block (the text plus the effects' pads), rows downwards.
struct GlyphQuad {
  const Texture* page = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // in the page
  int left = 0, top = 0;                    // in the block
  Color color;                              // the layer's colour with the run's alpha
};

// The quads of a laid-out text and the pages they come from (held, so that an atlas that starts
// over while the quads are still to be drawn does not take their pixels away).
struct GlyphQuads {
  std::vector<GlyphQuad> quads;
  std::vector<std::shared_ptr<Texture>> pages;
  uint32_t generation = 0;  // of the atlas they were taken from
  void Clear();
};

void BuildGlyphQuads(const RichText& text, const TextLayout& layout, float alignX, Font& font,
                     const TextEffects& effects, GlyphAtlas& atlas, GlyphQuads& out);

}  // namespace engine::ui_detail
