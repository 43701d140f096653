// One opened face per style and outline serves every size: the pixels and metrics at each size
// are those of a face opened at that size.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ui/Font.h"

namespace {

using engine::Font;

// Draws one string of mixed Chinese and Latin text with two faces and compares pixels, ascent and
// line skip. One face comes from a shared Font that is asked for several sizes in turn, the other
// from a Font opened just for that comparison, so anything left over from an earlier size shows up
// as a difference.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  // Goes row by row because a pitch may include padding, which must not count.
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
      return false;
  return true;
}

struct Drawn {
  SDL_Surface* surface;
  int ascent, lineSkip;
  // Owns the surface, so a copy would free it twice; Draw builds its result in place.
  ~Drawn() { SDL_FreeSurface(surface); }
};

Drawn Draw(TTF_Font* face) {
  return {TTF_RenderUTF8_Blended(face, "红包 Cash 123，提现！", SDL_Color{255, 255, 255, 255}),
          TTF_FontAscent(face), TTF_FontLineSkip(face)};
}

std::shared_ptr<Font> Fresh() {
  return Font::Open("fresh", Font::kDefaultRegular, Font::kDefaultBold, Font::kDefaultFace);
}

TEST(UiFont, OneFaceServesEverySizeWithThePixelsOfItsOwnSize) {
  auto shared = Fresh();
  ASSERT_NE(shared, nullptr) << "Noto Sans CJK is part of the set-up";
  for (bool bold : {false, true}) {
    for (int outline : {0, 3}) {
      TTF_Font* first = shared->At(30, bold, outline);
      // The order grows, shrinks and comes back to sizes already used.
      for (int size : {30, 48, 22, 48, 64, 30}) {
        SCOPED_TRACE(testing::Message()
                     << "bold " << bold << " outline " << outline << " size " << size);
        TTF_Font* face = shared->At(size, bold, outline);
        EXPECT_EQ(face, first) << "the same opened face";
        auto own = Fresh();
        Drawn expected = Draw(own->At(size, bold, outline)), got = Draw(face);
        EXPECT_TRUE(SamePixels(got.surface, expected.surface));
        EXPECT_EQ(got.ascent, expected.ascent);
        EXPECT_EQ(got.lineSkip, expected.lineSkip);
      }
    }
  }
}

}  // namespace
