#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine::ui_detail {
namespace {

// Widths measured so far, by font, size, weight and text. The font library shapes a piece and
// loads each of its glyphs again (allocating as it goes) every time it measures it, and labels
// measure the same few pieces over and over as they lay out again (a counter's digits, a
// wrapped line's words). A fixed table: four ways per set, the oldest way of a full set
// replaced; pieces longer than a slot holds are measured each time. The game lays out text on
// its one thread.
class WidthMemo {
 public:
  static constexpr size_t kSets = 256;
  static constexpr size_t kWays = 4;
  static constexpr size_t kLongest = 46;  // bytes of text a slot holds

  struct Key {
    uint32_t font;
    int size;
    bool bold;
    std::string_view text;
  };

  const int* Find(const Key& key) {
    Set& set = sets_[SetOf(key)];
    for (Slot& slot : set.ways)
      if (slot.Holds(key)) return &slot.width;
    return nullptr;
  }
  void Store(const Key& key, int width) {
    if (key.text.size() > kLongest) return;
    Set& set = sets_[SetOf(key)];
    Slot& slot = set.ways[set.next];
    set.next = uint8_t((set.next + 1) % kWays);
    slot.font = key.font;
    slot.size = key.size;
    slot.bold = key.bold;
    slot.length = uint8_t(key.text.size());
    std::memcpy(slot.text, key.text.data(), key.text.size());
    slot.width = width;
    slot.used = true;
  }

 private:
  struct Slot {
    uint32_t font = 0;
    int size = 0;
    int width = 0;
    bool bold = false;
    bool used = false;
    uint8_t length = 0;
    char text[kLongest] = {};
    bool Holds(const Key& k) const {
      return used && font == k.font && size == k.size && bold == k.bold &&
             std::string_view(text, length) == k.text;
    }
  };
  struct Set {
    std::array<Slot, kWays> ways;
    uint8_t next = 0;
  };
  static size_t SetOf(const Key& k) {
    uint64_t h = 1469598103934665603u ^ (uint64_t(k.font) << 32 | uint32_t(k.size) << 1 | k.bold);
    for (const char c : k.text) h = (h ^ uint8_t(c)) * 1099511628211u;
    return size_t(h ^ (h >> 29)) % kSets;
  }
  std::array<Set, kSets> sets_;
};

WidthMemo& Widths() {
  static WidthMemo memo;
  return memo;
}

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
  if (utf8.empty()) return 0;
  // Before the face: a known width needs no change of the shared face's size (a face that
  // could not be had at a size never stored one).
  const WidthMemo::Key key{font_.Id(), style.size, style.bold, utf8};
  if (const int* known = Widths().Find(key)) return float(*known);
  TTF_Font* face = font_.At(style.size, style.bold);
  if (!face) return 0;
  // A measure lives for one layout: the copy is kept for later layouts (on the one thread that
  // lays out text), whose pieces then fit the storage the longest one grew.
  static std::string scratch;
  scratch.assign(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(face, scratch.c_str(), &w, &h) != 0) return 0;
  Widths().Store(key, w);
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
