#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine::ui_detail {
namespace {

// The code point at `i` of UTF-8 text, `i` moved past it; a malformed sequence reads as
// U+FFFD, one byte at a time.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto lead = uint8_t(s[i++]);
  const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (uint8_t(s[i++]) & 0x3F);
  }
  return cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp;
}

enum class Layer { Shadow, Outline, Fill };

struct LayerWork {
  const RichText& text;
  const TextLayout& layout;
  float alignX;
  Font& font;
  const TextEffects& fx;
  GlyphAtlas& atlas;
  GlyphQuads& out;
};

void KeepPage(GlyphQuads& out, const std::shared_ptr<Texture>& page) {
  if (std::find(out.pages.rbegin(), out.pages.rend(), page) == out.pages.rend())
    out.pages.push_back(page);
}

// The glyphs of one piece in one layer, placed as the font library would place them in a
// picture of the whole piece: that picture's top-left corner at the pen's start and the plain
// face's ascent line (the outlined face's reaches `outline` pixels further left and up).
void AddPiece(LayerWork& w, const LayoutLine& line, const LayoutPiece& p, Layer layer) {
  const TextStyle style = w.layout.StyleOf(p);
  const int outline = layer == Layer::Outline ? w.fx.outlineWidth : 0;
  TTF_Font* plain = w.font.At(style.size, style.bold);
  TTF_Font* face = outline > 0 ? w.font.At(style.size, style.bold, outline) : plain;
  if (!plain || !face) return;
  const GlyphFace key{face, w.font.Id(), style.size, style.bold, outline};
  float x = w.fx.padLeft + (w.layout.Width() - line.width) * w.alignX + p.x - float(outline);
  float y = w.fx.padTop + line.baseline - float(TTF_FontAscent(plain)) - float(outline);
  Color c = style.color;
  if (layer == Layer::Shadow) {
    x += w.fx.shadowOffset.x;
    y -= w.fx.shadowOffset.y;
    c = w.fx.shadowColor;
    c.a *= style.color.a;
  } else if (layer == Layer::Outline) {
    c = w.fx.outlineColor;
    c.a *= style.color.a;
  }
  const int originX = int(std::lround(x)), originY = int(std::lround(y));
  const std::string_view piece = std::string_view(w.text.Plain()).substr(p.begin, p.end - p.begin);
  int pen = 0, lead = -1;
  for (size_t i = 0; i < piece.size();) {
    const Glyph& g = w.atlas.Get(key, NextCodepoint(piece, i));
    if (lead < 0) lead = g.lead;  // the picture starts that far left of the first glyph's pen
    if (g.page) {
      constexpr int r = GlyphAtlas::kRing;  // taken in: see there
      w.out.quads.push_back({g.page.get(), g.x - r, g.y - r, g.width + 2 * r, g.height + 2 * r,
                             originX + lead + pen + g.left - r, originY + g.top - r, c});
      KeepPage(w.out, g.page);
    }
    pen += g.advance;
  }
}

void AddLayer(LayerWork& w, Layer layer) {
  for (const LayoutLine& line : w.layout.Lines())
    for (uint32_t i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i)
      AddPiece(w, line, w.layout.Pieces()[i], layer);
}

}  // namespace

float FontMeasure::Width(std::string_view utf8, const TextStyle& style) {
  TTF_Font* face = font_.At(style.size, style.bold);
  if (!face || utf8.empty()) return 0;
  // A measure lives for one layout: the copy is kept for the thread's later layouts, whose
  // pieces then fit the storage the longest one grew.
  thread_local std::string scratch;
  scratch.assign(utf8);
  int w = 0, h = 0;
  TTF_SizeUTF8(face, scratch.c_str(), &w, &h);
  return float(w);
}

FontMetrics FontMeasure::Metrics(const TextStyle& style) {
  TTF_Font* face = font_.At(style.size, style.bold);
  if (!face) return {};
  return {float(TTF_FontAscent(face)), float(-TTF_FontDescent(face)),
          float(TTF_FontLineSkip(face))};
}

void TextEffects::ComputePads() {
  const float o = float(std::max(0, outlineWidth));
  const float sx = shadowOffset.x, sy = -shadowOffset.y;  // rows run downwards
  padLeft = std::ceil(std::max(o, -sx));
  padRight = std::ceil(std::max(o, sx));
  padTop = std::ceil(std::max(o, -sy));
  padBottom = std::ceil(std::max(o, sy));
}

void GlyphQuads::Clear() {
  quads.clear();
  pages.clear();
  generation = 0;
}

void BuildGlyphQuads(const RichText& text, const TextLayout& layout, float alignX, Font& font,
                     const TextEffects& effects, GlyphAtlas& atlas, GlyphQuads& out) {
  out.Clear();
  out.generation = atlas.Generation();
  LayerWork work{text, layout, alignX, font, effects, atlas, out};
  if (effects.shadowOffset.x != 0 || effects.shadowOffset.y != 0) AddLayer(work, Layer::Shadow);
  if (effects.outlineWidth > 0) AddLayer(work, Layer::Outline);
  AddLayer(work, Layer::Fill);
}

}  // namespace engine::ui_detail
