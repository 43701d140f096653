#include "engine/ui/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace engine::ui_detail {
namespace {

// Pages start this many rows tall and grow in steps of as many as their shelves need rows. Not
// by doubling: half a page of empty rows would be megabytes, and a glyph's texel coordinates
// divided by any height and multiplied back still come out whole to well within what the
// renderer's exact copy path allows.
constexpr int kRowStep = 64;
constexpr PackedPage::Shape kPageShape{.width = GlyphAtlas::kPageWidth,
                                       .maxHeight = GlyphAtlas::kMaxPageHeight,
                                       .firstHeight = kRowStep,
                                       .margin = GlyphAtlas::kRing,
                                       .rowStep = kRowStep};

uint64_t rasters = 0;

// Rows and columns of a surface (ARGB8888) that hold any coverage; false when none does.
bool CoverageBox(SDL_Surface* s, SDL_Rect& box) {
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return x1 >= 0;
}

// The box of a rendered glyph as white RGBA32 pixels carrying its coverage.
SDL_Surface* WhiteCoverage(SDL_Surface* s, const SDL_Rect& box) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  for (int y = 0; y < box.h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        (box.y + y) * s->pitch) +
                      box.x;
    auto* dst = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
    for (int x = 0; x < box.w; ++x) {
      dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = 255;
      dst[4 * x + 3] = uint8_t(src[x] >> 24);
    }
  }
  return out;
}

// The font library's picture of one glyph, as ARGB8888; null when it has none.
SDL_Surface* RenderBlended(TTF_Font* face, uint32_t codepoint) {
  SDL_Surface* s = TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

}  // namespace

size_t GlyphAtlas::Home(const Key& k) {
  uint64_t h = uint64_t(k.codepoint) | uint64_t(k.font) << 21 | uint64_t(k.bold) << 37;
  h ^= (uint64_t(uint32_t(k.size)) << 38) ^ (uint64_t(uint32_t(k.outline)) << 52);
  // Fibonacci hashing: the top bits of the product mix every field into the slot number.
  static_assert((kGlyphSlots & (kGlyphSlots - 1)) == 0);
  return size_t((h * 0x9E3779B97F4A7C15u) >> 40) & (kGlyphSlots - 1);
}

GlyphAtlas::Slot& GlyphAtlas::Probe(const Key& key) {
  if (slots_.empty()) slots_.resize(kGlyphSlots);
  for (size_t i = Home(key);; i = (i + 1) & (kGlyphSlots - 1)) {
    Slot& slot = slots_[i];
    if (!slot.used || slot.key == key) return slot;
  }
}

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas atlas;
  return atlas;
}

uint64_t GlyphAtlas::RasterCount() {
  return rasters;
}

size_t GlyphAtlas::PixelBytes() const {
  size_t bytes = 0;
  for (const PackedPage& p : pages_)
    bytes += size_t(p.Pixels()->Width()) * p.Pixels()->Height() * 4;
  return bytes;
}

void GlyphAtlas::Clear() {
  for (Slot& slot : slots_) slot = {};
  count_ = 0;
  pages_.clear();
  ++generation_;
}

const Glyph& GlyphAtlas::Get(const GlyphFace& face, uint32_t codepoint) {
  const Key key{face.font, codepoint, face.size, face.outline, face.bold};
  if (Slot& found = Probe(key); found.used) return found.glyph;
  // Probes stay short while a quarter of the table is free.
  if (count_ >= kGlyphSlots / 4 * 3) Clear();
  Glyph glyph = Render(face, codepoint);
  // Render may have started the atlas over: the free slot is looked for again.
  Slot& slot = Probe(key);
  slot.key = key;
  slot.used = true;
  slot.glyph = std::move(glyph);
  ++count_;
  return slot.glyph;
}

Glyph GlyphAtlas::Render(const GlyphFace& face, uint32_t codepoint) {
  Glyph glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (!face.face ||
      TTF_GlyphMetrics32(face.face, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
    return glyph;
  glyph.advance = advance;
  glyph.lead = std::max(0, -minX);
  SDL_Surface* rendered = RenderBlended(face.face, codepoint);
  if (!rendered) return glyph;
  ++rasters;
  SDL_Rect box;
  SDL_Surface* white = CoverageBox(rendered, box) ? WhiteCoverage(rendered, box) : nullptr;
  SDL_FreeSurface(rendered);
  if (!white) return glyph;
  glyph.left = box.x - glyph.lead;
  glyph.top = box.y;
  glyph.width = box.w;
  glyph.height = box.h;
  auto picture = Texture::FromSurface(white, "glyph");
  if (!picture) return glyph;
  if (!Place(*picture, glyph)) {
    // Every page is full: start over with the glyphs that are still asked for.
    Clear();
    if (!Place(*picture, glyph)) {
      Log::Warning("ui: a glyph of {} x {} pixels does not fit a glyph page", box.w, box.h);
      glyph.page = nullptr;
    }
  }
  return glyph;
}

bool GlyphAtlas::Place(const Texture& picture, Glyph& glyph) {
  auto placed = [&](const PackedPage& page, std::optional<PackedRect> at) {
    if (!at) return false;
    glyph.page = page.Pixels();
    glyph.x = at->x;
    glyph.y = at->y;
    return true;
  };
  for (PackedPage& page : pages_)
    if (placed(page, page.Add(picture))) return true;
  if (pages_.size() >= size_t(kMaxPages)) return false;
  auto page = PackedPage::Make(kPageShape, "glyph page " + std::to_string(pages_.size()));
  if (!page) return false;
  pages_.push_back(std::move(*page));
  return placed(pages_.back(), pages_.back().Add(picture));
}

}  // namespace engine::ui_detail
