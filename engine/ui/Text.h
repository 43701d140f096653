#pragma once
// A label: styled text (RichText markup) wrapped to its rectangle's width and placed in it by
// alignment, drawn as one quad per glyph and layer from the glyph atlas the labels share (so
// neighbouring labels batch). Laid out and its quads made only when something that changes its
// look changes (text, font, sizes, style, colour, effects, alignment, wrapping width) or the
// atlas started over; steady frames draw the same quads. Alpha (its colour's, its canvas
// groups') applies at draw time.
// Template fields: Graphic's, "text", "font" (resource path of a font file; "" the built-in
// Chinese face), "fontSize", "bold", "alignment" (0..8, upper-left to lower-right),
// "lineSpacing", "richText", "wrap" (false: one line per "\n", however wide), "bestFit",
// "minSize", "maxSize" (best fit: the largest size in [minSize, maxSize] that fits the
// rectangle), "outlineWidth", "outlineColor", "shadowOffset", "shadowColor".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Alignment.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRaster.h"

namespace engine {

class Text : public Graphic {
 public:
  std::string text;
  std::string font;
  int fontSize = 32;
  bool bold = false;
  Alignment alignment = Alignment::UpperLeft;
  float lineSpacing = 1;
  bool richText = true;
  bool wrap = true;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  int outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  Vec2 shadowOffset{};
  Color shadowColor{0, 0, 0, 0.5f};

  static const json::FieldList<Text>& Fields();

  void Refresh(const Rect& rect, float alpha) override;
  void Emit(UIDraw& draw) override;
  // Unwrapped width (capped to `width` when wrapping) and height of the text.
  Vec2 PreferredSize(float width) override;
  // Lays the text out for a rectangle now if anything changed; false without a font.
  bool UpdateLayout(const Rect& rect);
  const TextLayout& Layout() const { return layout_; }
  // The base size used by the last layout (differs from fontSize with best fit).
  int UsedSize() const { return usedSize_; }

  // Layouts and quad builds done by every text so far (benchmarks check steady frames add none).
  static uint64_t LayoutCount();
  static uint64_t RenderCount();

 private:
  // Everything the pictures depend on; compared each frame without allocating.
  struct Inputs {
    std::string text, font;
    int fontSize = 0, minSize = 0, maxSize = 0, outlineWidth = 0;
    bool bold = false, richText = false, wrap = false, bestFit = false;
    Alignment alignment = Alignment::UpperLeft;
    float lineSpacing = 0, width = -1, height = -1;
    Color rgb, outlineColor, shadowColor;
    Vec2 shadowOffset;
    bool operator==(const Inputs&) const = default;
  };
  void Capture(Inputs& in, const Rect& rect) const;
  Font* ResolveFont();
  void Build(Font& face, const Rect& rect);
  void BuildAt(Font& face, int size, float width);
  // Lays out and renders the glyphs when the text shows; false when it does not. Glyphs from
  // before the atlas started over are renewed only when `renewStale`: their pages live on as long
  // as the quads hold them, while rendering anew in the middle of an emission could grow a page
  // under quads already emitted.
  bool PrepareGlyphs(const Rect& rect, float alpha, bool renewStale);
  void EmitGlyphs(Vec2 corner, int inset, UIDraw& draw);

  Inputs built_;
  Inputs probe_;
  bool laidOut_ = false;
  bool rendered_ = false;
  std::shared_ptr<Font> face_;
  std::string faceFor_;
  RichText rich_;
  TextLayout layout_;
  TextLayoutOptions options_;
  ui_detail::TextEffects effects_;
  ui_detail::GlyphQuads glyphs_;
  int usedSize_ = 0;
};

}  // namespace engine
