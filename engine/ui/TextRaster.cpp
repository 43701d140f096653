#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine::ui_detail {
namespace {

// Glyph coverage (SDL_ttf's blended output, alpha only matters) laid over `dst` in colour `c`,
// "over" for straight (non-premultiplied) alpha.
void Over(SDL_Surface* dst, SDL_Surface* glyph, int x0, int y0, const Color& c) {
  for (int y = std::max(0, -y0); y < glyph->h && y0 + y < dst->h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) +
                                                        y * glyph->pitch);
    auto* row = static_cast<uint8_t*>(dst->pixels) + (y0 + y) * dst->pitch;
    for (int x = std::max(0, -x0); x < glyph->w && x0 + x < dst->w; ++x) {
      const float sa = float(src[x] >> 24) / 255.0f * c.a;
      if (sa <= 0) continue;
      uint8_t* d = row + (x0 + x) * 4;
      const float da = d[3] / 255.0f;
      const float oa = sa + da * (1 - sa);
      auto mix = [&](float s, uint8_t dv) {
        return uint8_t((s * 255 * sa + dv * da * (1 - sa)) / oa + 0.5f);
      };
      d[0] = mix(c.r, d[0]);
      d[1] = mix(c.g, d[1]);
      d[2] = mix(c.b, d[2]);
      d[3] = uint8_t(oa * 255 + 0.5f);
    }
  }
}

enum class Layer { Shadow, Outline, Fill };

struct PageWork {
  const RichText& text;
  const TextLayout& layout;
  float alignX;
  Font& font;
  const TextEffects& fx;
  std::string scratch;
};

void DrawLayer(PageWork& w, SDL_Surface* page, size_t firstLine, size_t endLine, float pageTop,
               Layer layer) {
  const int outline = layer == Layer::Outline ? w.fx.outlineWidth : 0;
  for (size_t li = firstLine; li < endLine; ++li) {
    const LayoutLine& line = w.layout.Lines()[li];
    const float lineX = w.fx.padLeft + (w.layout.Width() - line.width) * w.alignX;
    for (uint32_t i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i) {
      const LayoutPiece& p = w.layout.Pieces()[i];
      const TextStyle style = w.layout.StyleOf(p);
      TTF_Font* face = w.font.At(style.size, style.bold, outline);
      if (!face) continue;
      w.scratch.assign(w.text.Plain(), p.begin, p.end - p.begin);
      SDL_Surface* glyphs =
          TTF_RenderUTF8_Blended(face, w.scratch.c_str(), SDL_Color{255, 255, 255, 255});
      if (!glyphs) continue;
      if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(glyphs);
        glyphs = converted;
        if (!glyphs) continue;
      }
      // The outlined face draws `outline` pixels further left and up than the plain one.
      float x = lineX + p.x - float(outline);
      float y = w.fx.padTop + line.baseline - pageTop -
                float(TTF_FontAscent(w.font.At(style.size, style.bold))) - float(outline);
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
      Over(page, glyphs, int(std::lround(x)), int(std::lround(y)), c);
      SDL_FreeSurface(glyphs);
    }
  }
}

}  // namespace

float FontMeasure::Width(std::string_view utf8, const TextStyle& style) {
  TTF_Font* face = font_.At(style.size, style.bold);
  if (!face || utf8.empty()) return 0;
  scratch_.assign(utf8);
  int w = 0, h = 0;
  TTF_SizeUTF8(face, scratch_.c_str(), &w, &h);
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

void RasterizeText(const RichText& text, const TextLayout& layout, float alignX, Font& font,
                   const TextEffects& effects, std::vector<TextPage>& pages) {
  pages.clear();
  PageWork work{text, layout, alignX, font, effects, {}};
  const auto& lines = layout.Lines();
  const int width = int(std::ceil(layout.Width() + effects.padLeft + effects.padRight));
  for (size_t first = 0; first < lines.size();) {
    size_t end = first + 1;
    while (end < lines.size() &&
           lines[end].top + lines[end].height - lines[first].top <= kPageHeight)
      ++end;
    const float top = lines[first].top;
    const float bottom = lines[end - 1].top + lines[end - 1].height;
    const int height = int(std::ceil(bottom - top + effects.padTop + effects.padBottom));
    if (width <= 0 || height <= 0) break;
    SDL_Surface* page =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!page) break;
    SDL_FillRect(page, nullptr, 0);
    if (effects.shadowOffset.x != 0 || effects.shadowOffset.y != 0)
      DrawLayer(work, page, first, end, top, Layer::Shadow);
    if (effects.outlineWidth > 0) DrawLayer(work, page, first, end, top, Layer::Outline);
    DrawLayer(work, page, first, end, top, Layer::Fill);
    pages.push_back({Texture::FromSurface(page, "text"), top});
    first = end;
  }
}

}  // namespace engine::ui_detail
