#pragma once
// Internal: every glyph a label shows, rendered once per face, pixel size, style and layer (the
// plain face or one outlined by some pixels) into a few shared pages, white with the glyph's
// coverage as alpha, so that labels draw one quad per glyph tinted by the vertex colour and
// neighbouring labels share a draw call. Pages start a few rows tall and grow as their shelves
// fill (like the sprite pages); when kMaxPages pages are full (or its table of glyphs is three
// quarters full) the atlas starts over, empty, and its generation changes, so labels that hold
// glyphs from before lay their quads out again and only the glyphs still shown are rendered
// anew.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/PackedPage.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui_detail {

// One face at one size and layer: what a glyph is keyed by beside its character.
struct GlyphFace {
  TTF_Font* face = nullptr;
  uint32_t font = 0;  // Font::Id
  int size = 0;
  bool bold = false;
  int outline = 0;
};

struct Glyph {
  std::shared_ptr<Texture> page;  // null: nothing to draw (a space, a glyph the face lacks)
  int x = 0, y = 0, width = 0, height = 0;  // its pixels in the page
  // Where those pixels sit: columns from the pen, rows from the top of the font library's own
  // picture of the glyph (whose top row is the face's ascent line).
  int left = 0, top = 0;
  int advance = 0;
  // Columns the font library's picture keeps before the pen (glyphs reaching left of it).
  int lead = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kPageWidth = 1024;
  static constexpr int kMaxPageHeight = 1024;
  static constexpr int kMaxPages = 4;
  // Transparent pixels kept around each glyph: a scaled quad that takes them in fades out at the
  // glyph's edge instead of being cut at it.
  static constexpr int kRing = 1;
  // Slots of the glyph table (a power of two), made with the first glyph: a glyph rendered in
  // play takes a slot instead of a node of its own.
  static constexpr size_t kGlyphSlots = 4096;

  // The one atlas the labels share.
  static GlyphAtlas& Shared();

  // The glyph of a character in a face, rendered on first use. The reference holds until the
  // next call.
  const Glyph& Get(const GlyphFace& face, uint32_t codepoint);
  // Changes each time the atlas starts over.
  uint32_t Generation() const { return generation_; }

  // Figures for benchmarks and tests.
  size_t GlyphCount() const { return count_; }
  size_t PageCount() const { return pages_.size(); }
  size_t PixelBytes() const;
  static uint64_t RasterCount();

  // Drops every glyph and page (labels lay out again on their next draw).
  void Clear();

 private:
  Glyph Render(const GlyphFace& face, uint32_t codepoint);
  bool Place(const Texture& picture, Glyph& glyph);

  struct Key {
    uint32_t font, codepoint;
    int size, outline;
    bool bold;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key{};
    bool used = false;
    Glyph glyph;
  };
  static size_t Home(const Key& k);
  // The slot holding key, or the empty one where it would go (open addressing, linear probes).
  Slot& Probe(const Key& key);

  std::vector<Slot> slots_;
  size_t count_ = 0;
  std::vector<PackedPage> pages_;
  uint32_t generation_ = 1;
};

}  // namespace engine::ui_detail
