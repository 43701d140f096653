// A whole frame at the design size, built from a template: pixels show the images and the
// Chinese labels in their colours (with outline and shadow); a missing sprite and a missing font
// draw nothing and say so once. The PNG is kept under the build folder (test-output/ui) for people
// to look at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/templates/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"
#include "tests/unit/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;

class UiScreenshot : public ui_test::UiFixture {
 protected:
  UiScreenshot() : UiFixture(1.0f) {}

  struct Shot {
    SDL_Surface* s = nullptr;
    ~Shot() { SDL_FreeSurface(s); }
    SDL_Color At(Vec2 screen) const {
      const auto* p =
          static_cast<const uint8_t*>(s->pixels) + int(screen.y) * s->pitch + int(screen.x) * 4;
      return {p[0], p[1], p[2], p[3]};
    }
    // Pixels within `tolerance` of a colour in a screen box.
    int Count(engine::Rect box, SDL_Color want, int tolerance = 40) const {
      int n = 0;
      for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x) {
          const SDL_Color c = At({float(x), float(y)});
          n += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
        }
      return n;
    }
  };
  std::unique_ptr<Shot> Take(const std::string& name) {
    const std::string path = ui_test::OutputPath(name);
    if (!App().SaveScreenshot(path)) return nullptr;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    auto shot = std::make_unique<Shot>();
    shot->s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return shot;
  }
};

constexpr const char* kScene = R"({
  "name": "Canvas",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5}, {"type": "CanvasScaler"},
                 {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "sizeDelta": [900, 420], "anchoredPosition": [0, 500]},
      {"type": "Image", "sprite": "Atlas/CommonAtlas#TipBg", "imageType": 1}],
     "children": [{"name": "Title", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, -80]},
       {"type": "Text", "text": "恭喜获得<color=#FFDE00>现金红包</color>，请查收", "fontSize": 72, "alignment": 4,
        "bold": true, "outlineWidth": 3, "outlineColor": "#3A1F14"}]}]},
    {"name": "Red", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [-300, -100]},
      {"type": "Image", "color": "#FF2828"}]},
    {"name": "Grey", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [0, -100]},
      {"type": "Image", "color": "#FF2828", "material": "Materials/ImageGrey"}]},
    {"name": "Radial", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [300, -100]},
      {"type": "Image", "color": "#28FF28", "imageType": 2, "fillMethod": 2, "fillAmount": 0.25}]},
    {"name": "Missing", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [-300, -400]},
      {"type": "Image", "sprite": "Sprites/UI/NoSuchSprite"}]},
    {"name": "NoFont", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 100], "anchoredPosition": [200, -400]},
      {"type": "Text", "text": "看不见", "font": "Fonts/NoSuchFont", "fontSize": 60}]},
    {"name": "Mask", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 60], "anchoredPosition": [0, -850]}, {"type": "RectMask"}],
     "children": [{"name": "Clipped", "components": [
       {"type": "RectTransform", "sizeDelta": [600, 200]}, {"type": "Image", "color": "#2828FF"}]}]},
    {"name": "Label", "components": [
      {"type": "RectTransform", "sizeDelta": [900, 120], "anchoredPosition": [0, -650]},
      {"type": "Text", "text": "今日剩余 <color=#00C8FF>30</color> 次", "fontSize": 90, "alignment": 4,
       "shadowOffset": [6, -6], "shadowColor": "#C000C0"}]}
  ]})";

TEST_F(UiScreenshot, ImagesAndAChineseLabelShowInTheirColours) {
  testing_support::LogCapture log;
  auto tree = engine::Template::FromText(kScene, "ui screenshot scene");
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(engine::Instantiate(*tree), nullptr);
  Frames(2);
  auto shot = Take("ui_screenshot.png");
  ASSERT_NE(shot, nullptr);
  auto screen = [](Vec2 canvas) { return Screen(canvas); };
  auto near = [](SDL_Color c, int r, int g, int b) {
    return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8;
  };
  EXPECT_TRUE(near(shot->At(screen({-300, -100})), 255, 40, 40));
  const SDL_Color grey = shot->At(screen({0, -100}));
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b && grey.r > 60)
      << int(grey.r) << "," << int(grey.g);
  // A quarter turn from the bottom, clockwise on the screen: the lower-left quarter.
  EXPECT_TRUE(near(shot->At(screen({300 - 50, -100 - 50})), 40, 255, 40));
  EXPECT_TRUE(near(shot->At(screen({300 + 50, -100 + 50})), 0, 0, 0));
  EXPECT_TRUE(near(shot->At(screen({300 + 50, -100 - 50})), 0, 0, 0));
  // The mask cuts the wide image to its own box.
  EXPECT_TRUE(near(shot->At(screen({140, -850})), 40, 40, 255));
  EXPECT_TRUE(near(shot->At(screen({160, -850})), 0, 0, 0));
  EXPECT_TRUE(near(shot->At(screen({0, -820 + 5})), 0, 0, 0));
  // Nothing for the missing sprite and the missing font, one warning each naming them.
  EXPECT_EQ(shot->Count({190, 1310, 200, 200}, {0, 0, 0, 255}, 2), 200 * 200);
  EXPECT_EQ(shot->Count({540, 1310, 400, 100}, {0, 0, 0, 255}, 2), 400 * 100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sprites/UI/NoSuchSprite"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Fonts/NoSuchFont"));
  // The label: white glyphs with the number in its own colour, on the label's line.
  const engine::Rect label{90, 1550, 900, 120};
  EXPECT_GT(shot->Count(label, {0, 200, 255, 255}, 30), 300);
  EXPECT_GT(shot->Count(label, {255, 255, 255, 255}, 10), 1000);
  EXPECT_GT(shot->Count(label, {192, 0, 192, 255}, 30), 300);  // its shadow
  // The title: gold run with a dark outline on the cream panel.
  EXPECT_GT(shot->Count({90, 250, 900, 420}, {255, 222, 0, 255}, 30), 1000);
  EXPECT_GT(shot->Count({90, 250, 900, 420}, {58, 31, 20, 255}, 25), 300);
  // Steady frames draw the same pictures without laying the text out again.
  const uint64_t layouts = engine::Text::LayoutCount(), renders = engine::Text::RenderCount();
  Frames(3);
  EXPECT_EQ(engine::Text::LayoutCount(), layouts);
  EXPECT_EQ(engine::Text::RenderCount(), renders);
  const int warnings = log.Count(engine::LogLevel::Warning);
  Frames(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings);
}

}  // namespace

namespace {

TEST_F(UiScreenshot, RenderablesInsideACanvasDrawInItsOrder) {
  engine::Canvas& back = AddCanvas("Back", 0);
  AddImage("Red", back.GetTransform(), {0, 0}, {400, 400}, {1, 0, 0, 1});
  engine::Canvas& middle = AddCanvas("Middle", 10);
  engine::SceneObject& effect = engine::World::Get().CreateObject("Effect", &middle.GetTransform());
  effect.GetTransform().localScale = {100, 100, 1};  // world units are pixels here
  SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
  auto& sprite = effect.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = std::make_shared<engine::Sprite>(
      "green", engine::Texture::FromSurface(green, "green"), engine::Rect{0, 0, 100, 100});
  engine::Canvas& front = AddCanvas("Front", 20);
  AddImage("Blue", front.GetTransform(), {50, 0}, {100, 400}, {0, 0, 1, 1});
  Frames(2);
  auto shot = Take("ui_renderable_order.png");
  ASSERT_NE(shot, nullptr);
  auto colour = [&](Vec2 canvas) {
    const SDL_Color c = shot->At(Screen(canvas));
    return std::array<int, 3>{c.r, c.g, c.b};
  };
  EXPECT_EQ(colour({-25, 0}), (std::array<int, 3>{0, 255, 0}));  // above the back canvas
  EXPECT_EQ(colour({25, 0}), (std::array<int, 3>{0, 0, 255}));   // below the front one
  EXPECT_EQ(colour({-150, 0}), (std::array<int, 3>{255, 0, 0}));
  EXPECT_FALSE(sprite.worldPass);
}

}  // namespace

namespace {

// Four buttons (a picture with a label over it) down the page and a plain red cover over the
// last label: the pictures draw in one call and the labels in the next, yet each label shows
// over its picture and the cover over its label.
constexpr const char* kButtons = R"({
  "name": "Canvas",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}],
  "children": [
    {"name": "B0", "components": [{"type": "RectTransform", "sizeDelta": [500, 200], "anchoredPosition": [0, 600]},
      {"type": "Image", "sprite": "Atlas/CommonAtlas#TipBg", "imageType": 1}],
     "children": [{"name": "L", "components": [{"type": "RectTransform", "sizeDelta": [400, 120]},
      {"type": "Text", "text": "一二", "fontSize": 100, "alignment": 4}]}]},
    {"name": "B1", "components": [{"type": "RectTransform", "sizeDelta": [500, 200], "anchoredPosition": [0, 300]},
      {"type": "Image", "sprite": "Atlas/CommonAtlas#TipBg", "imageType": 1}],
     "children": [{"name": "L", "components": [{"type": "RectTransform", "sizeDelta": [400, 120]},
      {"type": "Text", "text": "一二", "fontSize": 100, "alignment": 4}]}]},
    {"name": "B2", "components": [{"type": "RectTransform", "sizeDelta": [500, 200], "anchoredPosition": [0, 0]},
      {"type": "Image", "sprite": "Atlas/CommonAtlas#TipBg", "imageType": 1}],
     "children": [{"name": "L", "components": [{"type": "RectTransform", "sizeDelta": [400, 120]},
      {"type": "Text", "text": "一二", "fontSize": 100, "alignment": 4}]}]},
    {"name": "B3", "components": [{"type": "RectTransform", "sizeDelta": [500, 200], "anchoredPosition": [0, -300]},
      {"type": "Image", "sprite": "Atlas/CommonAtlas#TipBg", "imageType": 1}],
     "children": [{"name": "L", "components": [{"type": "RectTransform", "sizeDelta": [400, 120]},
      {"type": "Text", "text": "一二", "fontSize": 100, "alignment": 4}]}]},
    {"name": "Cover", "components": [{"type": "RectTransform", "sizeDelta": [500, 60], "anchoredPosition": [0, -300]},
      {"type": "Image", "color": "#FF0000"}]}
  ]})";

TEST_F(UiScreenshot, PicturesAndLabelsBatchAcrossButtonsAndKeepTheirStacking) {
  auto tree = engine::Template::FromText(kButtons, "ui buttons scene");
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(engine::Instantiate(*tree), nullptr);
  Frames(2);
  EXPECT_EQ(engine::UI::Stats().drawCalls, 3);  // pictures, labels, the cover
  auto shot = Take("ui_batched_buttons.png");
  ASSERT_NE(shot, nullptr);
  for (float y : {600.0f, 300.0f, 0.0f}) {
    const Vec2 corner = Screen({-200, y + 60});
    EXPECT_GT(shot->Count({corner.x, corner.y, 400, 120}, {255, 255, 255, 255}, 10), 1500)
        << "the label over the picture at " << y;
  }
  const Vec2 cover = Screen({-250, -300 + 30});
  EXPECT_EQ(shot->Count({cover.x, cover.y, 500, 60}, {255, 0, 0, 255}, 2), 500 * 60)
      << "the cover over the last label";
  const Vec2 below = Screen({-200, -300 - 30});
  EXPECT_GT(shot->Count({below.x, below.y, 400, 30}, {255, 255, 255, 255}, 10), 200)
      << "the label's lower part below the cover";
}

}  // namespace
