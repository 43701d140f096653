// Whole frames through the world pass: batching into few draw calls, draw order, and a
// headless screenshot whose pixels show each sprite where and how it was drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/templates/Template.h"
#include "tests/support/Harness.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

using engine::Resources;
using engine::SpriteRenderer;
using engine::Vec3;

class RenderFrame : public render_test::RenderFixture {
 protected:
  explicit RenderFrame(float scale = 0.25f) : RenderFixture(scale) {}
  // The object has no parent, so at is also its world position. sprite may be null. The returned
  // reference lets a test set tint, flip or material before the first frame draws the sprite.
  SpriteRenderer& AddSprite(std::shared_ptr<engine::Sprite> sprite, Vec3 at, int order = 0) {
    engine::SceneObject& o = engine::World::Get().CreateObject("Sprite");
    o.GetTransform().localPosition = at;
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = std::move(sprite);
    r.sortingOrder = order;
    return r;
  }
};

class RenderPicture : public RenderFrame {
 protected:
  // Full size: the software renderer then blits plain rectangles instead of filling triangles.
  RenderPicture() : RenderFrame(1.0f) {}
};

TEST_F(RenderFrame, NeighboursSharingATextureAndBlendGoInOneDrawCall) {
  AddCamera();
  auto red = SolidSprite({255, 0, 0, 255});
  auto blue = SolidSprite({0, 0, 255, 255});
  auto atlas = Resources::Load<engine::SpriteAtlas>("Atlas/GameTimeAtlas");
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->PageCount(), 1u);
  auto grey = Resources::Load<engine::Material>("Materials/ImageGrey");
  struct Case {
    const char* what;
    int drawCalls;
    std::function<void(int i, SpriteRenderer& r)> setUp;  // for each of ten sprites
  } cases[] = {
      {"one texture", 1, [&](int, SpriteRenderer& r) { r.sprite = red; }},
      {"two textures taking turns", 10,
       [&](int i, SpriteRenderer& r) { r.sprite = i % 2 ? red : blue; }},
      {"two textures grouped by sorting order", 2,
       [&](int i, SpriteRenderer& r) {
         // All ten have the same depth, so sortingOrder alone regroups them: five blue at 0, then
         // five red at 1, which is one change of texture and two calls.
         r.sprite = i % 2 ? red : blue;
         r.sortingOrder = i % 2;
       }},
      {"ten sprites of one atlas page", 1,
       [&](int i, SpriteRenderer& r) { r.sprite = atlas->GetSprite(std::to_string(i)); }},
      {"grey ones drawn apart", 2,
       [&](int i, SpriteRenderer& r) {
         r.sprite = red;
         // Grey and plain sprites share the red picture but not a draw call. Five of each in two
         // sorting orders give one break, hence 2.
         r.material = i < 5 ? grey : nullptr;
         r.sortingOrder = i < 5 ? 0 : 1;
       }},
      {"off the screen", 0,
       [&](int, SpriteRenderer& r) {
         r.sprite = red;
         // The camera shows x from -5.4 to 5.4, so a one-unit sprite at x = 20 is dropped before
         // it adds a quad.
         r.GetTransform().localPosition = {20, 0, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SpriteRenderer*> made;
    for (int i = 0; i < 10; ++i) {
      // Five columns at x = -2 to 2 and two rows at y = 0 and 2, all on screen. setUp runs
      // afterwards and may replace sprite, order or position.
      SpriteRenderer& r = AddSprite(red, {float(i % 5) - 2, float(i / 5) * 2, 0});
      c.setUp(i, r);
      made.push_back(&r);
    }
    Frames(1);
    EXPECT_EQ(engine::Renderer::Stats().drawCalls, c.drawCalls);
    // Merging lowers the draw calls, not the quads: ten visible sprites count as ten quads even in
    // one call.
    EXPECT_EQ(engine::Renderer::Stats().quads, c.drawCalls ? 10 : 0);
    // The objects go before the next case, and a frame lets the destruction take effect; leftovers
    // would add to its counts.
    for (SpriteRenderer* r : made) engine::World::Get().Destroy(r->Owner());
    Frames(1);
  }
}

TEST_F(RenderFrame, MissingSpriteDrawsNothingAndNoCameraWarnsOnce) {
  testing_support::LogCapture log;
  AddSprite(Resources::Load<engine::Sprite>("Sprites/Nowhere"), {0, 0, 0});
  AddSprite(SolidSprite({255, 0, 0, 255}), {0, 0, 0});
  Frames(3);
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);  // the missing sprite, the missing camera
  EXPECT_TRUE(log.Contains("Sprites/Nowhere"));
  AddCamera();
  Frames(1);
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 1);
}

TEST_F(RenderFrame, TemplatesNameSpritesAtlasSpritesAndMaterialsByPath) {
  // The colour is written as RRGGBBAA, so the last pair, 80, is the alpha, 128 of 255. In
  // Atlas/CommonAtlas#Gold the part before # is the atlas path and the part after it the sprite's
  // name.
  auto tmpl = engine::Template::FromText(R"({"name": "Coin", "children": [
      {"name": "Field", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Entity/Bomb",
        "color": "#FF000080", "sortingOrder": 3, "flipX": true, "material": "Materials/ImageGrey"}]},
      {"name": "Icon", "components": [{"type": "SpriteRenderer", "sprite": "Atlas/CommonAtlas#Gold",
        "drawMode": 1, "size": [2, 1]}]}]})",
                                         "Prefabs/Coin");
  ASSERT_NE(tmpl, nullptr);
  engine::SceneObject* coin = engine::Instantiate(*tmpl);
  ASSERT_NE(coin, nullptr);
  auto* field = coin->GetTransform().Find("Field")->Owner().GetComponent<SpriteRenderer>();
  auto* icon = coin->GetTransform().Find("Icon")->Owner().GetComponent<SpriteRenderer>();
  ASSERT_TRUE(field && icon && field->sprite && icon->sprite);
  EXPECT_EQ(field->sprite, Resources::Load<engine::Sprite>("Sprites/Entity/Bomb"));
  EXPECT_EQ(field->sortingOrder, 3);
  EXPECT_TRUE(field->flipX && field->IsGrey());
  EXPECT_FLOAT_EQ(field->color.a, 128 / 255.0f);
  EXPECT_EQ(icon->sprite->Name(), "Gold(Clone)");
  EXPECT_EQ(icon->drawMode, engine::SpriteDrawMode::Sliced);
  // A live copy refers to the same assets.
  engine::SceneObject* copy = engine::Instantiate(*coin);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetTransform().Find("Icon")->Owner().GetComponent<SpriteRenderer>();
  EXPECT_EQ(copied->sprite, icon->sprite);
  EXPECT_EQ(copy->GetTransform().Find("Field")->Owner().GetComponent<SpriteRenderer>()->material,
            field->material);
}

TEST_F(RenderFrame, SpritesLoadedAfterThePageWasDrawnShowUpInColourAndInGrey) {
  auto dir =
      std::filesystem::temp_directory_path() / ("render_pages_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sprites");
  // Blue is taller than Red's shelf: it goes on a new one, and the page grows under the sprite
  // already drawn from it.
  for (auto [name, fill, height] : {std::tuple{"Red", "#FF0000", 100}, {"Blue", "#0000FF", 200}}) {
    // Each file is one filled rectangle, 100 × 100 for Red and 100 × 200 for Blue, small enough
    // for both to go on the shared page.
    std::ofstream(dir / "Sprites" / (std::string(name) + ".svg"))
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"" << height
        << "\" viewBox=\"0 0 100 " << height << "\">"
        << "<rect width=\"100\" height=\"" << height << "\" fill=\"" << fill << "\"/></svg>";
  }
  // The scratch folder holds only the two sprites; the real resources stay as the second root
  // because Materials/ImageGrey comes from there.
  Resources::SetRoots({dir.string(), std::getenv("REDSLICE_RESOURCES")});
  auto grey = Resources::Load<engine::Material>("Materials/ImageGrey");
  AddCamera();
  AddSprite(Resources::Load<engine::Sprite>("Sprites/Red"), {-3, 0, 0}).material = grey;
  Frames(1);  // the shared page and its grey copy are on the device now
  // Blue is loaded only after a frame has drawn from the page, so the page changes while in use,
  // and both its coloured and its grey device copy must be brought up to date.
  auto blue = Resources::Load<engine::Sprite>("Sprites/Blue");
  // Without a shared page the checks below would not cover an update, so this is an ASSERT.
  ASSERT_EQ(&blue->GetTexture(), &Resources::Load<engine::Sprite>("Sprites/Red")->GetTexture());
  AddSprite(blue, {0, 0, 0});
  AddSprite(blue, {3, 0, 0}).material = grey;
  Frames(1);
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 3) << "grey, coloured, grey: creation order";
  auto shot = Screenshot("pages.png");
  // Grey is the weighted brightness: red gives 0.299 × 255 ≈ 76 and blue 0.114 × 255 ≈ 29. Screen
  // x 240 is world x -3, that is 540 - 300.
  EXPECT_NEAR(shot->At(240, 960).r, 76, 8) << "red in grey";
  EXPECT_GT(shot->At(540, 960).b, 240) << "blue, pasted after the upload";
  EXPECT_NEAR(shot->At(840, 960).b, 29, 8) << "blue in grey";
}

// Red on the left (or top) half, blue on the other.
SDL_Surface* TwoColourSurface(bool stacked = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect first{0, 0, 50, 100}, second{50, 0, 50, 100};
  // Stacked, the halves lie one above the other, which lets a test see flipY; side by side they
  // show flipX.
  if (stacked) first = {0, 0, 100, 50}, second = {0, 50, 100, 50};
  SDL_FillRect(s, &first, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_FillRect(s, &second, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  return s;
}

std::shared_ptr<engine::Sprite> TwoColourSprite(bool stacked = false) {
  return std::make_shared<engine::Sprite>(
      "two", engine::Texture::FromSurface(TwoColourSurface(stacked), "two"),
      engine::Rect{0, 0, 100, 100});
}

TEST_F(RenderPicture, ScreenshotShowsEachSpriteWhereAndHowItWasDrawn) {
  AddCamera();
  AddSprite(Resources::Load<engine::Sprite>("Sprites/Field/Background"), {0, 0, 5}, -10);
  AddSprite(SolidSprite({255, 0, 0, 255}), {-3, 5, 0});                           // at (240, 460)
  SpriteRenderer& diamond = AddSprite(SolidSprite({0, 255, 0, 255}), {3, 5, 0});  // at (840, 460)
  diamond.GetTransform().SetLocalEulerAngles({0, 0, 45});
  // Blue covers x 490 to 590 and yellow 490 to 690, so at 540 they overlap and sortingOrder 1 must
  // win over yellow's later creation. At 650 only yellow is left.
  AddSprite(SolidSprite({0, 0, 255, 255}), {0, 0, 0}, 1);  // created first, drawn on top
  AddSprite(SolidSprite({255, 255, 0, 255}, 200, 100), {0.5f, 0, 0}, 0);
  AddSprite(TwoColourSprite(), {-3, 0, 0}).flipX = true;  // at (240, 960)
  AddSprite(SolidSprite({255, 0, 0, 255}), {-3, -5, 0}).material =
      Resources::Load<engine::Material>("Materials/ImageGrey");  // at (240, 1460)
  SpriteRenderer& faded =
      AddSprite(SolidSprite({255, 255, 255, 255}), {3, -5, 0});  // at (840, 1460)
  faded.color = {1, 1, 1, 0.5f};
  // Doubling the scale makes the square reach 100 pixels from its centre instead of 50, so the
  // sample 90 out lies inside and the one 150 out shows the bare background.
  faded.GetTransform().localScale = {2, 2, 1};
  Frames(1);
  auto shot = Screenshot("sprites.png");
  ASSERT_NE(shot, nullptr);
  auto expect = [&](float x, float y, int r, int g, int b, const char* what) {
    SDL_Color c = shot->At(x, y);
    EXPECT_NEAR(c.r, r, 12) << what;
    EXPECT_NEAR(c.g, g, 12) << what;
    EXPECT_NEAR(c.b, b, 12) << what;
  };
  expect(240, 460, 255, 0, 0, "red square centre");
  expect(240 + 40, 460 - 40, 255, 0, 0, "red square corner");
  expect(840, 460, 0, 255, 0, "diamond centre");
  // Turned by 45 degrees, the 100-pixel square reaches 50 × √2 ≈ 71 pixels sideways, so 60 is
  // inside the diamond though outside the unturned ±50.
  expect(840 + 60, 460, 0, 255, 0, "diamond tip, outside the unturned square");
  // At (45, 45) the offsets add up to 90, more than the 71 the diamond allows.
  EXPECT_LT(shot->At(840 + 45, 460 + 45).g, 120)
      << "beside the diamond, inside the unturned square";
  expect(540, 960, 0, 0, 255, "sorting order beats creation order");
  expect(540 + 110, 960, 255, 255, 0, "yellow beside the blue");
  expect(240 - 25, 960, 0, 0, 255, "flipped: blue on the left");
  expect(240 + 25, 960, 255, 0, 0, "flipped: red on the right");
  expect(240, 1460, 76, 76, 76, "grey material");
  SDL_Color behind = shot->At(840 + 150, 1460 + 150);
  SDL_Color half = shot->At(840 + 90, 1460 + 90);
  // Alpha 0.5 averages white with what lies under it. The background value comes from a nearby
  // point, so this holds as far as the picture is even there.
  EXPECT_NEAR(half.r, (behind.r + 255) / 2, 14)
      << "half-transparent white over the field, scaled twice";
  SDL_Color field = shot->At(540, 300);
  EXPECT_GT(int(field.r) + field.g + field.b, 30) << "the background picture is drawn";
}

TEST_F(RenderPicture, TheSoftwareRendererDrawsFromThePicturesOwnPixelsAndCountsWhatItFills) {
  AddCamera();
  // This sprite covers the whole 1080 × 1920 screen, so the fill count starts at exactly one
  // screen and (40, 40, 40) shows wherever nothing else is visible.
  AddSprite(SolidSprite({40, 40, 40, 255}, 1080, 1920), {0, 0, 5}, -10);
  AddSprite(SolidSprite({255, 255, 255, 255}), {-3, 5, 0}).color = {1, 0.5f, 0, 1};  // (240, 460)
  SpriteRenderer& stretched = AddSprite(TwoColourSprite(), {3, 5, 0});               // (840, 460)
  // It is 150 × 150 pixels after scaling, so its edges lie 75 from the centre: 70 is still blue,
  // 80 already backdrop.
  stretched.GetTransform().localScale = {1.5f, 1.5f, 1};
  AddSprite(TwoColourSprite(true), {0, 0, 0}).flipY = true;  // (540, 960)
  AddSprite(SolidSprite({255, 255, 255, 0}), {3, 0, 0});     // (840, 960): clear, yet covered
  // Read after the sprites are made, so that only uploads caused by drawing would change it.
  const uint64_t uploads = engine::Texture::Uploads();
  Frames(2);
  EXPECT_EQ(engine::Texture::Uploads(), uploads) << "no device copy of any picture";
  const engine::RenderStats& stats = engine::Renderer::Stats();
  EXPECT_EQ(stats.drawCalls, 5);
  EXPECT_EQ(stats.screen, 1080 * 1920);
  // One frame's worth, though two were run: the backdrop, three squares of 10000 pixels (tinted,
  // stacked and clear) and the stretched one of 22500, that is 52500 on top of one screen. The
  // clear one counts though it changes no pixel.
  EXPECT_EQ(stats.filled, 1080 * 1920 + 3 * 100 * 100 + 150 * 150);
  EXPECT_NEAR(stats.Overdraw(), 1.0 + 52500.0 / (1080 * 1920), 1e-9);
  auto shot = Screenshot("own-pixels.png");
  ASSERT_NE(shot, nullptr);
  auto colour = [&](float x, float y) {
    SDL_Color c = shot->At(x, y);
    return std::array<int, 3>{c.r, c.g, c.b};
  };
  // White times the tint (1, 0.5, 0): 0.5 × 255 = 127.5, which comes out as 128.
  EXPECT_EQ(colour(240, 460), (std::array<int, 3>{255, 128, 0})) << "tinted";
  EXPECT_EQ(colour(840 - 60, 460), (std::array<int, 3>{255, 0, 0})) << "stretched, left";
  EXPECT_EQ(colour(840 + 70, 460), (std::array<int, 3>{0, 0, 255})) << "stretched, right edge";
  EXPECT_EQ(colour(840 + 80, 460), (std::array<int, 3>{40, 40, 40})) << "beside the stretched";
  EXPECT_EQ(colour(540, 960 - 25), (std::array<int, 3>{0, 0, 255})) << "flipped: blue on top";
  EXPECT_EQ(colour(540, 960 + 25), (std::array<int, 3>{255, 0, 0})) << "flipped: red below";
  EXPECT_EQ(colour(840, 960), (std::array<int, 3>{40, 40, 40})) << "a clear picture";
}

}  // namespace

TEST_F(RenderPicture, ACastShadowIsADarkCopyOffsetDownRightThatStaysPutAsTheSpriteTurns) {
  AddCamera();
  AddSprite(SolidSprite({200, 200, 200, 255}, 1080, 1920), {0, 0, 5}, -10);
  SpriteRenderer& caster = AddSprite(SolidSprite({255, 255, 255, 255}), {-3, 0, 0});  // (240, 960)
  caster.shadowCasting = engine::ShadowCasting::TwoSided;
  AddSprite(SolidSprite({255, 255, 255, 255}), {3, 0, 0});  // (840, 960), no shadow
  SpriteRenderer& turned = AddSprite(SolidSprite({255, 255, 255, 255}), {0, 5, 0});  // (540, 460)
  turned.shadowCasting = engine::ShadowCasting::On;
  // An offset that turned with the sprite would point up and left after 180 degrees; the sample
  // below right would then miss the shadow.
  turned.GetTransform().SetLocalEulerAngles({0, 0, 180});
  Frames(1);
  auto shot = Screenshot("shadow.png");
  ASSERT_NE(shot, nullptr);
  // The shadow reaches 8 px right and 12 px below the sprite's own square (±50 px).
  for (auto [x, y, what] :
       {std::tuple{240.0f + 55, 960.0f + 58, "below right of the caster"},
        std::tuple{540.0f + 55, 460.0f + 58, "below right of the turned one"}}) {
    // The sample lies 55 right and 58 below the centre, past the sprite's ±50 but within the
    // shadow's reach of 58 and 62.
    SDL_Color c = shot->At(x, y);
    EXPECT_NEAR(c.r, 140, 12) << what;
    EXPECT_NEAR(c.b, 140, 12) << what;
  }
  EXPECT_NEAR(shot->At(840 + 55, 960 + 58).r, 200, 12) << "no shadow without shadowCasting";
  EXPECT_NEAR(shot->At(240 - 52, 960 - 52).r, 200, 12) << "none up-left of the caster";
  // The shadow also lies under the centre, so full white here shows that it was drawn first.
  EXPECT_NEAR(shot->At(240, 960).r, 255, 12) << "the sprite is drawn over its shadow";
}
