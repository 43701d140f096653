// The rasterised pixels the build keeps for every SVG: the game reads them instead of
// rasterising, so they must be the rasteriser's own pixels, found by a key no edited SVG can
// share, and a damaged or mismatched file must never be shown.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/files/Files.h"
#include "engine/render/SvgRaster.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;
using engine::svg::PixelSize;

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
      return false;
  return true;
}

SDL_Surface* Rgba(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return rgba;
}

class SvgRaster : public render_test::RenderFixture {};

TEST_F(SvgRaster, KeptPixelsAreTheRasterisersOwn) {
  for (const char* path :
       {"Sprites/UI/Bg_Festive", "Sprites/UI/Card_Notice", "Sprites/Entity/Bomb"}) {
    SCOPED_TRACE(path);
    auto svgFile = Resources::Resolve(path, {".svg"});
    ASSERT_TRUE(svgFile);
    const std::string text = *engine::Files::ReadAll(*svgFile);
    const char* why = "";
    const PixelSize size = engine::svg::DeclaredSize(text, &why);
    auto kept = Resources::Resolve(engine::svg::RasterPath(text, size), {".qoi"});
    ASSERT_TRUE(kept) << "the build keeps the pixels of every SVG of the content tree";
    SDL_Surface* decoded = Rgba(IMG_Load(kept->c_str()));
    SDL_Surface* fresh = Rgba(engine::svg::Rasterise(text, size, &why));
    ASSERT_TRUE(decoded && fresh);
    EXPECT_TRUE(SamePixels(decoded, fresh));
    SDL_FreeSurface(decoded);
    SDL_FreeSurface(fresh);
  }
}

TEST_F(SvgRaster, AnyEditOrOtherSizeGetsAnotherKey) {
  const std::string svg = R"(<svg width="10" height="10"><rect width="10" height="10"/></svg>)";
  const std::string key = engine::svg::RasterPath(svg, {10, 10});
  EXPECT_EQ(engine::svg::RasterPath(svg, {10, 10}), key);
  EXPECT_NE(engine::svg::RasterPath(svg, {10, 11}), key);
  std::string edited = svg;
  edited[edited.find("rect") + 1] = 'E';
  EXPECT_NE(engine::svg::RasterPath(edited, {10, 10}), key);
  EXPECT_EQ(key.rfind("Rasters/", 0), 0u);
}

// A scratch root in front of the real ones holds a red square and, under its key, a kept
// file that is garbage or another picture's pixels: the square is rasterised afresh.
TEST_F(SvgRaster, ADamagedOrMismatchedKeptFileIsNotShown) {
  const fs::path root = fs::temp_directory_path() / ("svg_raster_" + std::to_string(::getpid()));
  fs::create_directories(root / "Sprites");
  fs::create_directories(root / "Rasters");
  std::vector<std::string> roots{root.string()};
  for (const std::string& r : Resources::Roots()) roots.push_back(r);
  Resources::SetRoots(roots);
  const std::string square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8">)"
                             R"(<rect width="12" height="8" fill="#ff0000"/></svg>)";
  std::ofstream(root / "Sprites/Square.svg") << square;
  const fs::path keptFile = root / (engine::svg::RasterPath(square, {12, 8}) + ".qoi");

  const std::string bomb =
      *engine::Files::ReadAll(*Resources::Resolve("Sprites/Entity/Bomb", {".svg"}));
  const auto bombKept = Resources::Resolve(engine::svg::RasterPath(bomb, {200, 200}), {".qoi"});
  ASSERT_TRUE(bombKept);
  for (const char* kind : {"garbage", "another picture"}) {
    SCOPED_TRACE(kind);
    fs::remove(keptFile);
    if (std::string(kind) == "garbage")
      std::ofstream(keptFile) << "qoif not really";
    else
      fs::copy_file(*bombKept, keptFile);
    Resources::ClearCache();
    auto sprite = Resources::Load<engine::Sprite>("Sprites/Square");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), (engine::Vec2{12, 8}));
    const engine::Rect r = sprite->Region();
    EXPECT_EQ(sprite->GetTexture().PixelAt(int(r.x) + 6, int(r.y) + 4), 0xff0000ffu);
  }
  fs::remove_all(root);
}

}  // namespace
