// The glyph atlas: glyphs put together from the atlas land where the font library draws the
// whole string; labels share glyphs (a counter renders only characters not yet shown) and
// neighbouring labels draw in one call; a full atlas starts over and the labels lay out again.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/unit/engine/ui/UiFixture.h"

namespace {

using engine::ui_detail::Glyph;
using engine::ui_detail::GlyphAtlas;
using engine::ui_detail::GlyphFace;

// Coverage of a string as the font library renders it in one piece, and as the atlas's glyphs
// put together at their pens.
struct Coverage {
  // Alpha values from 0 to 255, row by row from the top. At does not check its arguments, so
  // callers stay within w and h.
  int w = 0, h = 0;
  std::vector<int> alpha;
  int& At(int x, int y) { return alpha[size_t(y) * size_t(w) + size_t(x)]; }
};

// The reference picture: the library lays out and draws the whole string itself. The surface is
// converted to ARGB8888 so that alpha is known to be the top byte of each pixel.
Coverage Whole(TTF_Font* face, const std::string& text) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  Coverage c{argb->w, argb->h, std::vector<int>(size_t(argb->w) * argb->h)};
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      c.At(x, y) = int(static_cast<const uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] >> 24);
  SDL_FreeSurface(argb);
  return c;
}

// Rebuilds the string glyph by glyph on a canvas of the reference's size, so the two can be
// compared pixel by pixel. The pen moves on by each glyph's advance, and the first glyph's lead
// shifts the whole string.
Coverage FromAtlas(const GlyphFace& face, const std::u32string& text, int w, int h) {
  Coverage c{w, h, std::vector<int>(size_t(w) * h)};
  // A lead of -1 means that no glyph has been read yet.
  int pen = 0, lead = -1;
  for (char32_t cp : text) {
    // The reference is used up before the next Get, which may start the atlas over.
    const Glyph& g = GlyphAtlas::Shared().Get(face, cp);
    if (lead < 0) lead = g.lead;
    // A glyph without a page has nothing to copy but still moves the pen.
    for (int y = 0; g.page && y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int tx = lead + pen + g.left + x, ty = g.top + y;
        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
        // Coverage is the low byte of an atlas pixel, unlike the top byte read in Whole.
        const int a = int(g.page->PixelAt(g.x + x, g.y + y) & 0xFF);
        // Neighbouring glyphs can overlap, for example by their outlines, so their coverage adds
        // up and is capped at 255.
        c.At(tx, ty) = std::min(255, c.At(tx, ty) + a);
      }
    pen += g.advance;
  }
  return c;
}

TEST(GlyphAtlas, GlyphsLandWhereTheFontLibraryDrawsTheWholeString) {
  auto font = engine::Font::Default();
  ASSERT_NE(font, nullptr);
  struct Case {
    std::string utf8;
    std::u32string text;
    int size;
    bool bold;
    int outline;
  };
  // Each text is given twice, as UTF-8 for the font library and as code points for the atlas; the
  // two must stay the same.
  const Case cases[] = {
      {"恭喜获得现金红包，请查收", U"恭喜获得现金红包，请查收", 72, true, 0},
      {"今日剩余 30 次", U"今日剩余 30 次", 40, false, 0},
      {"第 1 关", U"第 1 关", 64, true, 3},
      {"2026-12-25 09:39:46", U"2026-12-25 09:39:46", 30, false, 0},
  };
  for (const Case& c : cases) {
    TTF_Font* face = font->At(c.size, c.bold, c.outline);
    ASSERT_NE(face, nullptr);
    const Coverage want = Whole(face, c.utf8);
    const Coverage got =
        FromAtlas({face, font->Id(), c.size, c.bold, c.outline}, c.text, want.w, want.h);
    // A pixel is off when its alpha differs by more than 24 of 255, and one in a hundred covered
    // pixels may be: 5000 covered allow 50. Requiring over 100 covered pixels keeps a blank
    // picture from passing.
    int covered = 0, off = 0;
    for (size_t i = 0; i < want.alpha.size(); ++i) {
      covered += want.alpha[i] > 0;
      off += std::abs(want.alpha[i] - got.alpha[i]) > 24;
    }
    EXPECT_GT(covered, 100) << c.utf8;
    EXPECT_LE(off, covered / 100) << c.utf8 << ": " << off << " of " << covered << " pixels";
  }
}

class GlyphLabels : public ui_test::UiFixture {
 protected:
  GlyphLabels() : UiFixture(1.0f) {}

  engine::Text& AddLabel(engine::Transform& parent, engine::Vec2 at, const std::string& text) {
    engine::RectTransform& rect = AddRect("Label", parent, at, {400, 100});
    auto& label = rect.Owner().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = 57;  // a size no other test draws, so its glyphs are rendered here
    // The outline makes each visible glyph two layers, outline and fill, which doubles the quads
    // and rasters counted below.
    label.outlineWidth = 2;
    return label;
  }
};

TEST_F(GlyphLabels, LabelsShareGlyphsAndNeighboursDrawInOneCall) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  engine::Text& score = AddLabel(canvas.GetTransform(), {0, 300}, "得分 120");
  AddLabel(canvas.GetTransform(), {0, 100}, "得分 102");
  Frames(2);
  EXPECT_EQ(engine::UI::Stats().drawCalls, 1);
  // Each label has six characters, but the space draws no quad.
  EXPECT_EQ(engine::UI::Stats().quads, 2 * 2 * 5);  // outline and fill of five glyphs each
  // The counters keep running across tests, so the checks compare against these readings, not
  // against zero.
  const uint64_t rasters = GlyphAtlas::RasterCount(), builds = engine::Text::RenderCount();
  Frames(2);
  EXPECT_EQ(engine::Text::RenderCount(), builds) << "steady frames draw the same quads";
  // The digits 2, 0 and 1 are already in the atlas, so the new text costs a layout but no raster.
  // Only this label is built again, hence one build and not two.
  score.text = "得分 201";
  Frames(1);
  EXPECT_EQ(GlyphAtlas::RasterCount(), rasters) << "every character is in the atlas already";
  EXPECT_EQ(engine::Text::RenderCount(), builds + 1);
  score.text = "得分 789";
  Frames(1);
  EXPECT_EQ(GlyphAtlas::RasterCount(), rasters + 2 * 3) << "three new digits, two layers";
}

TEST_F(GlyphLabels, AFullAtlasStartsOverAndLabelsLayOutAgain) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  AddLabel(canvas.GetTransform(), {0, 0}, "恭喜发财");
  Frames(2);
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  const uint32_t generation = atlas.Generation();
  const uint64_t builds = engine::Text::RenderCount();
  auto font = engine::Font::Default();
  const GlyphFace huge{font->At(300, false), font->Id(), 300, false, 0};
  // Asks for 300 point glyphs directly, without any label, until the pages run out and the
  // generation changes. The bound of 200 characters ends the loop if that never happens.
  for (char32_t cp = U'一'; atlas.Generation() == generation && cp < U'一' + 200; ++cp) {
    atlas.Get(huge, cp);
    ASSERT_LE(atlas.PageCount(), size_t(GlyphAtlas::kMaxPages));
  }
  ASSERT_NE(atlas.Generation(), generation);
  Frames(2);
  // Two frames ran but the label was built once: it lays out again for the new generation and then
  // stays as it is.
  EXPECT_EQ(engine::Text::RenderCount(), builds + 1);
  EXPECT_EQ(engine::UI::Stats().quads, 2 * 4);
}

}  // namespace

namespace {

// Glyphs are found again among thousands (their table keeps every key apart), and a table
// three quarters full starts the atlas over as full pages do.
TEST(GlyphAtlas, AFullGlyphTableStartsOverAndKeepsFindingItsGlyphs) {
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  // The atlas is shared with the other tests, so it is emptied first. The generation is read after
  // this, and a later change can then only come from the Gets below.
  atlas.Clear();
  auto font = engine::Font::Default();
  ASSERT_NE(font, nullptr);
  const GlyphFace tiny{font->At(6, false), font->Id(), 6, false, 0};
  const GlyphFace tinyBold{font->At(6, true), font->Id(), 6, true, 0};
  const uint32_t generation = atlas.Generation();
  // The number of glyphs the table holds before it starts over; 4096 slots, say, would give 3072.
  const size_t most = GlyphAtlas::kGlyphSlots / 4 * 3;
  char32_t cp = U'一';
  // Stops one short of the limit and leaves cp at the first character not yet asked for, which is
  // the one that tips the table over later.
  for (; atlas.GlyphCount() < most - 1; ++cp) atlas.Get(tiny, cp);
  // The last free place goes to a glyph that differs from the first one only in being bold, so the
  // table must tell the two keys apart.
  atlas.Get(tinyBold, U'一');
  ASSERT_EQ(atlas.Generation(), generation) << "the pages are far from full";
  const uint64_t rasters = engine::ui_detail::GlyphAtlas::RasterCount();
  // Looks up a sample, every 97th character, and the raster count must not move.
  for (char32_t again = U'一'; again < cp; again += 97) {
    const Glyph& g = atlas.Get(tiny, again);
    EXPECT_NE(g.page, nullptr);
    EXPECT_GT(g.advance, 0);
  }
  EXPECT_NE(atlas.Get(tinyBold, U'一').page, nullptr);
  EXPECT_EQ(engine::ui_detail::GlyphAtlas::RasterCount(), rasters) << "all found, none redrawn";
  EXPECT_EQ(atlas.GlyphCount(), most);

  // The table is at its limit, so one more new glyph starts the atlas over. That glyph is then
  // drawn into the empty atlas, which leaves a count of one and a single new raster.
  const Glyph& next = atlas.Get(tiny, cp);
  EXPECT_NE(atlas.Generation(), generation);
  EXPECT_EQ(atlas.GlyphCount(), 1u);
  EXPECT_NE(next.page, nullptr);
  EXPECT_EQ(engine::ui_detail::GlyphAtlas::RasterCount(), rasters + 1);
  // Leaves the shared atlas empty for whichever test runs next.
  atlas.Clear();
}

}  // namespace
