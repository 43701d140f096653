// The gallery drawn headless at the full 1080 × 1920 design size; the picture is kept under
// the build folder for people to look at, and probed for the panel, a coloured Chinese text
// run and an icon.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "tests/unit/ui/UiFrameworkTest.h"
#include "ui/Gallery.h"
#include "ui/GalleryPanel.h"
#include "ui/UIManager.h"
#include "ui/UITipNode.h"

namespace {

struct Pixel {
  int r, g, b;
};

Pixel At(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

bool Near(Pixel p, Pixel want, int tolerance) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

// Pixels of a box (screen pixels) within tolerance of a colour.
int CountNear(SDL_Surface* s, SDL_Rect box, Pixel want, int tolerance) {
  int n = 0;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) n += Near(At(s, x, y), want, tolerance);
  return n;
}

TEST(Gallery, FullSizeScreenshotShowsThePanelAColouredTextRunAndAnIcon) {
  const std::string shot =
      std::string(std::getenv("REDSLICE_BINARY_DIR")) + "/gallery_1080x1920.png";
  {
    ui_test::UiWorld world(1.0f, {}, {{20, shot}});
    OpenGallery();
    world.Frames(22);
    ASSERT_TRUE(UIManager::Instance().IsOpen<GalleryPanel>());
  }
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr) << shot;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(s->w, 1080);
  ASSERT_EQ(s->h, 1920);
  EXPECT_GT(CountNear(s, {100, 1200, 60, 60}, {220, 40, 46}, 50), 1500) << "red panel body";
  EXPECT_GT(CountNear(s, {520, 575, 200, 60}, {232, 50, 60}, 40), 300)
      << "red run of the intro text";
  EXPECT_GT(CountNear(s, {600, 60, 80, 80}, {247, 201, 72}, 60), 300) << "gold ingot icon";
  SDL_FreeSurface(s);
}

// Taps through the page as a person would: the pointer reaches the controls through the
// event system.
TEST(Gallery, ItsControlsAnswerTaps) {
  ui_test::UiWorld world;
  OpenGallery();
  auto* page = UIManager::Instance().GetScript<GalleryPanel>();
  page->AutoDemo = false;
  world.Seconds(0.5f);
  auto tap = [&world](float x, float y) {
    const double now = engine::Time::UnscaledSinceStart();
    ASSERT_TRUE(engine::Input::ParseScript(
        fmt::format("{} down {} {}\n{} up {} {}\n", now + 0.01, x, y, now + 0.1, x, y), "taps"));
    world.Seconds(0.2f);
  };
  auto tips = [] {
    int n = 0;
    for (const auto& child : UIManager::Instance().UITipNode()->Owner().Children())
      n += child->ActiveSelf() && child->GetComponent<UITipNode>() != nullptr;
    return n;
  };
  auto dayShown = [page](int day, const char* look) {
    return page->GetTransform()
        .Find(fmt::format("Box/Days/Day{}/{}", day, look))
        ->Owner()
        .ActiveSelf();
  };
  ASSERT_EQ(tips(), 0);
  tap(700, 820);  // 弹出提示
  EXPECT_EQ(tips(), 1);
  tap(440, 1190);  // day 2
  EXPECT_TRUE(dayShown(2, "Selected"));
  EXPECT_FALSE(dayShown(1, "Selected"));
  tap(840, 1190);  // day 4 is locked
  EXPECT_FALSE(dayShown(4, "Selected"));
  EXPECT_TRUE(dayShown(2, "Selected"));
  tap(970, 432);  // the close button: the page closes and comes back by itself
  EXPECT_FALSE(UIManager::Instance().IsOpen<GalleryPanel>());
  world.Seconds(GalleryPanel::kReopenSeconds + 0.1f);
  EXPECT_TRUE(UIManager::Instance().IsOpen<GalleryPanel>());
}

}  // namespace
