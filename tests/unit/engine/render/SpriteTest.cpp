// Sprites from SVG files, atlases packed from their manifests, materials, and what a missing
// or broken picture does: one warning naming it, nothing to draw, no crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/files/Files.h"
#include "engine/json/Json.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/Material.h"
#include "engine/render/PackedPage.h"
#include "engine/render/SpriteAtlas.h"
#include "tests/support/Harness.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

using engine::Resources;
using engine::Sprite;
using engine::SpriteAtlas;
using testing_support::LogCapture;

// Loads sprites, atlases and materials through Resources and compares their sizes, pixels,
// identities and logged warnings with known values. Tests that need bad or special content call
// ScratchRoot first, put files in the folder it returns with Write, and only then load, so that
// the search finds them. Others use the real content tree. Two tests below need no fixture and
// drive the rectangle packer and the growing page directly.
class RenderSprite : public render_test::RenderFixture {
 protected:
  // A resource root of our own in front of the real ones.
  std::string ScratchRoot() {
    // The process id keeps test processes that run side by side out of each other's files. Tests
    // within one process share the folder, so they use different file names.
    auto dir =
        std::filesystem::temp_directory_path() / ("render_sprite_" + std::to_string(::getpid()));
    // Write opens a file but creates no folder, so both have to exist before it is called. A
    // folder that is already there is no error.
    std::filesystem::create_directories(dir / "Sprites");
    std::filesystem::create_directories(dir / "Atlas");
    // The current roots follow the scratch one, so real content stays reachable: the Partial
    // manifest below lies in the scratch folder while its Icon_Gold picture comes from a real
    // root.
    std::vector<std::string> roots{dir.string()};
    for (const std::string& r : Resources::Roots()) roots.push_back(r);
    Resources::SetRoots(roots);
    return dir.string();
  }
  // The temporary stream is flushed and closed at the end of the statement, so the text is on disk
  // before the next load.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
  }
};

TEST_F(RenderSprite, SvgSpriteLoadsAtItsDeclaredSizeWithACentredPivot) {
  struct Case {
    const char* path;
    float width, height;
  } cases[] = {
      {"Sprites/Entity/Bomb", 200, 200},
      {"Sprites/Effects/KnifeLight", 48, 400},
      {"Sprites/Field/Background", 1080, 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto sprite = Resources::Load<Sprite>(c.path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), (engine::Vec2{c.width, c.height}));
    // A world unit is 100 pixels: KnifeLight at 48 × 400 gives 0.48 × 4, the background 10.8 ×
    // 19.2.
    EXPECT_EQ(sprite->WorldSize(), (engine::Vec2{c.width / 100, c.height / 100}));
    EXPECT_EQ(sprite->Pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->ResourcePath(), c.path);
    // Small sprites share a page, large ones keep a texture of their own.
    const engine::Texture& texture = sprite->GetTexture();
    // Bomb and KnifeLight take the first branch: a page shared with others must be wider than the
    // one picture. The background, 1080 × 1920, takes the second.
    if (c.width <= 512 && c.height <= 512) {
      EXPECT_GT(texture.Width(), int(c.width));
    } else {
      EXPECT_EQ(texture.Width(), int(c.width));
    }
    EXPECT_EQ(Resources::Load<Sprite>(c.path), sprite) << "loaded once and cached";
  }
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Entity/Bomb")->Name(), "Bomb");
}

TEST_F(RenderSprite, MissingOrBrokenPicturesWarnOnceAndLoadAsNothing) {
  const std::string root = ScratchRoot();
  Write(root + "/Sprites/Broken.svg", "<svg this is not svg");
  Write(root + "/Sprites/Empty.svg", "");
  LogCapture log;
  for (const char* path : {"Sprites/Nowhere", "Sprites/Broken", "Sprites/Empty"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Resources::Load<Sprite>(path), nullptr);
    // The second load shows that the failure is remembered: it gives null again but must not add a
    // line to the log.
    EXPECT_EQ(Resources::Load<Sprite>(path), nullptr);
    int mentions = 0;
    // Lines of every level count, so a repeat logged as something other than a warning fails as
    // well.
    for (const auto& [level, line] : log.Lines()) mentions += line.find(path) != std::string::npos;
    EXPECT_EQ(mentions, 1);
  }
  // One per path. The total also catches a warning that does not name its path, which the count of
  // mentions would miss.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST_F(RenderSprite, EveryAtlasManifestPacksAllItsSpritesWithTheirPixels) {
  for (const char* name : {"CommonAtlas", "GameTimeAtlas", "SpurtAtlas"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Atlas/") + name;
    // The manifest is parsed here on its own, so the expected names, count and borders come from
    // the file and not from the atlas under test.
    auto manifestFile = Resources::Resolve(path, {".json"});
    ASSERT_TRUE(manifestFile);
    engine::json::Json manifest;
    ASSERT_TRUE(engine::json::Parse(*engine::Files::ReadAll(*manifestFile), manifest));
    auto atlas = Resources::Load<SpriteAtlas>(path);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->SpriteCount(), manifest["sprites"].size());
    EXPECT_LE(atlas->PageCount(), 2u);
    for (const auto& entry : manifest["sprites"]) {
      const std::string sprite = entry["name"];
      SCOPED_TRACE(sprite);
      auto packed = atlas->GetSprite(sprite);
      ASSERT_NE(packed, nullptr);
      auto alone = Resources::Load<Sprite>(entry["svg"].get<std::string>());
      ASSERT_NE(alone, nullptr);
      ASSERT_EQ(packed->Size(), alone->Size());
      // The picture in the page is the picture of the file.
      const engine::Rect r = packed->Region(), a = alone->Region();
      for (auto [fx, fy] : {std::pair{0.5f, 0.5f}, {0.25f, 0.75f}, {0.8f, 0.3f}}) {
        // For a region of 100 × 200 the second pair, 0.25 and 0.75, samples the pixel at 25, 150.
        int x = int(r.width * fx), y = int(r.height * fy);
        EXPECT_EQ(packed->GetTexture().PixelAt(int(r.x) + x, int(r.y) + y),
                  alone->GetTexture().PixelAt(int(a.x) + x, int(a.y) + y));
      }
      if (entry.contains("border")) {
        EXPECT_EQ(packed->Border().left, entry["border"][0].get<float>());
      }
    }
  }
}

TEST_F(RenderSprite, AtlasHandsOutNamedClonesAndWarnsOnceForAnUnknownName) {
  auto atlas = Resources::Load<SpriteAtlas>("Atlas/CommonAtlas");
  ASSERT_NE(atlas, nullptr);
  auto gold = atlas->GetSprite("Gold");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->Name(), "Gold(Clone)");
  // Asking again gives the same object, not a second clone.
  EXPECT_EQ(atlas->GetSprite("Gold"), gold);
  EXPECT_EQ(gold->ResourcePath(), "Atlas/CommonAtlas#Gold");
  // Capturing starts only after the atlas is loaded, so the count below covers nothing but the two
  // failed lookups.
  LogCapture log;
  EXPECT_EQ(atlas->GetSprite("NoSuchSprite"), nullptr);
  EXPECT_EQ(atlas->GetSprite("NoSuchSprite"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("NoSuchSprite"));
}

TEST_F(RenderSprite, AtlasLeavesOutEntriesWithoutPicturesAndRejectsABadManifest) {
  const std::string root = ScratchRoot();
  Write(
      root + "/Atlas/Partial.json",
      R"({"sprites":[{"name":"Gold","svg":"Sprites/UI/Icon_Gold"},{"name":"Ghost","svg":"Sprites/Ghost"}]})");
  // Valid JSON of the wrong shape: the parser accepts it, so the atlas loader itself has to refuse
  // a number where the list belongs.
  Write(root + "/Atlas/Garbage.json", R"({"sprites": 12})");
  LogCapture log;
  auto partial = Resources::Load<SpriteAtlas>("Atlas/Partial");
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->SpriteCount(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sprites/Ghost"));
  EXPECT_EQ(Resources::Load<SpriteAtlas>("Atlas/Garbage"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Atlas/Garbage"));
  EXPECT_EQ(Resources::Load<SpriteAtlas>("Atlas/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Atlas/Missing"));
}

TEST(RenderAtlasPacker, RectanglesStayApartInsideTheirPages) {
  std::vector<engine::PackSize> sizes;
  // Repeatable mixed sizes, 30 to 229 wide and 20 to 199 high; i = 6 gives 52 × 158.
  for (int i = 0; i < 40; ++i) sizes.push_back({30 + (i * 37) % 200, 20 + (i * 53) % 180});
  sizes.push_back({1500, 1900});  // taller than what fits beside the rest
  auto packed = engine::PackRects(sizes, 2048, 1);
  ASSERT_EQ(packed.rects.size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const auto& a = packed.rects[i];
    const auto& page = packed.pages[size_t(a.page)];
    // One pixel stays free along every edge of the page, checked here for left and top and below
    // for right and bottom.
    EXPECT_GE(a.x, 1);
    EXPECT_GE(a.y, 1);
    EXPECT_LE(a.x + sizes[i].width + 1, page.width);
    EXPECT_LE(a.y + sizes[i].height + 1, page.height);
    for (size_t j = i + 1; j < sizes.size(); ++j) {
      const auto& b = packed.rects[j];
      if (a.page != b.page) continue;
      // Each rectangle has its own margin of one pixel, so neighbours are two apart: with a.x = 1
      // and a width of 30, b.x must be at least 33. Distance in one direction is enough.
      bool apart = a.x + sizes[i].width + 2 <= b.x || b.x + sizes[j].width + 2 <= a.x ||
                   a.y + sizes[i].height + 2 <= b.y || b.y + sizes[j].height + 2 <= a.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_EQ(packed.pages.size(), 2u);
}

TEST_F(RenderSprite, GreyMaterialLoadsAndItsCopyIsDesaturated) {
  auto grey = Resources::Load<engine::Material>("Materials/ImageGrey");
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->shading, engine::Shading::Grey);
  EXPECT_EQ(grey->path, "Materials/ImageGrey");
  auto red = SolidSprite({255, 0, 0, 200});
  const engine::Texture& copy = red->GetTexture().Grey();
  EXPECT_EQ(&copy, &red->GetTexture().Grey()) << "made once per texture";
  // PixelAt puts red in the top byte and alpha in the lowest, so 4C is the grey 76 three times and
  // C8 the alpha 200.
  EXPECT_EQ(copy.PixelAt(10, 10), 0x4C4C4CC8u);  // 0.299 × 255 ≈ 76, alpha kept
}

// A picture of its own that nothing uses lets its pixels go once the held ones pass the budget
// and reads the very same pixels again on its next use; one in use stays, over budget or not.
TEST_F(RenderSprite, AnUnusedPictureOfItsOwnGoesAndComesBackTheSame) {
  auto unused = Resources::Load<Sprite>("Sprites/Field/Background");
  auto shown = Resources::Load<Sprite>("Sprites/UI/Bg_Festive");
  ASSERT_TRUE(unused && shown);
  const engine::Texture& a = unused->GetTexture();
  const engine::Texture& b = shown->GetTexture();
  // Rows are copied one at a time because the pitch may be larger than four bytes per pixel.
  // Calling Pixels counts as a use and brings dropped pixels back.
  auto copy = [](const engine::Texture& t) {
    const SDL_Surface* p = t.Pixels();
    std::vector<uint8_t> rows;
    for (int y = 0; y < p->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(p->pixels) + size_t(y) * size_t(p->pitch);
      rows.insert(rows.end(), row, row + size_t(p->w) * 4);
    }
    return rows;
  };
  const std::vector<uint8_t> before = copy(a);
  const uint64_t stamp = a.Stamp(), reloads = engine::Texture::Reloads();
  // The order matters: under 1 GiB the idle picture must stay, and a budget of 0 then drops it.
  // Reversed, it would already be gone when the large budget is checked.
  struct Case {
    size_t budget;
    bool unusedHeld;
  } cases[] = {{size_t(1) << 30, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    engine::Texture::SetDroppableBudget(c.budget);
    // Runs kIdleFrames + 2 frames, so the picture that is not touched passes the idle limit.
    for (int frame = 0; frame <= engine::Texture::kIdleFrames + 1; ++frame) {
      b.Pixels();  // drawn every frame
      engine::Texture::EndFrame();
    }
    // PixelsHeld only asks; calling Pixels here would read the picture again and spoil the check.
    EXPECT_EQ(a.PixelsHeld(), c.unusedHeld);
    EXPECT_TRUE(b.PixelsHeld()) << "in use";
  }
  // The budget is shared by all textures, so it is put back for the tests that follow in this
  // process.
  engine::Texture::SetDroppableBudget(engine::Texture::kDroppableBudget);
  EXPECT_EQ(a.Width(), 1080) << "its size stays known";
  EXPECT_TRUE(copy(a) == before) << "read again, the same pixels";
  EXPECT_EQ(a.Stamp(), stamp) << "so its pre-scaled copies still hold";
  // Exactly one reload, caused by the copy just above; the picture in use had none.
  EXPECT_EQ(engine::Texture::Reloads(), reloads + 1);
  EXPECT_TRUE(Resources::Load<Sprite>("Sprites/Entity/Bomb")->GetTexture().PixelsHeld())
      << "pictures on a shared page never go";
}

// A packed page grows by whole steps of rows as pictures arrive; what it held before keeps its
// pixels and the rows it gains are transparent.
TEST(RenderPackedPage, GrowingKeepsThePicturesAndClearsTheNewRows) {
  auto page = engine::PackedPage::Make(
      {.width = 64, .maxHeight = 256, .firstHeight = 16, .margin = 1, .rowStep = 16}, "test page");
  ASSERT_TRUE(page);
  // With margins the pictures take 12, 22 and 62 rows. The running sums 12, 34 and 96 round up to
  // steps of 16 as 16, 48 and 96.
  struct Case {
    SDL_Color colour;
    int height;
    int pageHeight;  // after it is added
  } cases[] = {{{255, 0, 0, 255}, 10, 16}, {{0, 255, 0, 255}, 20, 48}, {{0, 0, 255, 128}, 60, 96}};
  std::vector<std::pair<engine::PackedRect, SDL_Color>> placed;
  for (const Case& c : cases) {
    // 62 pixels and a margin on both sides fill the width of 64, so no two pictures fit side by
    // side and each one adds rows.
    auto picture = engine::Texture::FromSurface(
        SDL_CreateRGBSurfaceWithFormat(0, 62, c.height, 32, SDL_PIXELFORMAT_RGBA32), "picture");
    SDL_FillRect(
        picture->Pixels(), nullptr,
        SDL_MapRGBA(picture->Pixels()->format, c.colour.r, c.colour.g, c.colour.b, c.colour.a));
    auto at = page->Add(*picture);
    ASSERT_TRUE(at);
    placed.push_back({*at, c.colour});
    // Fetched anew after each picture, since the page may have grown.
    const engine::Texture& pixels = *page->Pixels();
    EXPECT_EQ(pixels.Height(), c.pageHeight);
    // Earlier pictures are checked again after each growth. Row 5 lies inside even the lowest one,
    // 10 high.
    for (const auto& [rect, colour] : placed)
      EXPECT_EQ(pixels.PixelAt(rect.x + 30, rect.y + 5), uint32_t(colour.r) << 24 |
                                                             uint32_t(colour.g) << 16 |
                                                             uint32_t(colour.b) << 8 | colour.a);
    EXPECT_EQ(pixels.PixelAt(30, pixels.Height() - 1) & 0xFF, 0u) << "the last row is clear";
  }
}

}  // namespace
