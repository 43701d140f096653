// The play field in windows of other shapes than the design's: the picture is centred between
// dark bars, and a mouse swipe given in window pixels (as the window system reports it) cuts
// the fruit under it. Each run saves its screenshot for people to look at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/EntityBase.h"
#include "game/EntityManager.h"
#include "tests/scenes/game/GameScene.h"

using game_test::GameScene;

namespace {

struct Output {
  const char* name;
  int width, height;
};

// Where a design pixel lands in the window: the design scaled to fit, centred.
struct Fit {
  float scale, left, top;
  Fit(int w, int h)
      : scale(std::min(w / 1080.0f, h / 1920.0f)),
        left((w - 1080 * scale) / 2),
        top((h - 1920 * scale) / 2) {}
  engine::Vec2 ToWindow(engine::Vec2 design) const {
    return {left + design.x * scale, top + design.y * scale};
  }
};

void PushMouse(SDL_Window* window, Uint32 type, engine::Vec2 at) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = int(at.x);
    e.motion.y = int(at.y);
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
  }
  SDL_PushEvent(&e);
}

// The bars' colour exactly (the field's darkest vignette is close, but not it).
bool IsBar(const SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  auto near = [](int v, int want) { return std::abs(v - want) <= 1; };
  return near(p[0], 8) && near(p[1], 6) && near(p[2], 5);
}

class LetterboxTest : public ::testing::TestWithParam<Output> {};

}  // namespace

TEST_P(LetterboxTest, ThePictureIsCentredBetweenBarsAndAWindowSwipeCutsTheFruit) {
  const Output out = GetParam();
  game_test::SceneOptions options;
  options.width = out.width;
  options.height = out.height;
  GameScene scene(options);
  scene.AddFieldBackground();
  scene.StartLevel();
  Entity* apple = scene.Hang(1005, {1.5f, 3, 0});
  scene.Frames(2);

  // A horizontal swipe through the apple, one mouse motion per frame, in window pixels.
  const Fit fit(out.width, out.height);
  const engine::Vec2 at = GameScene::ScreenOf({1.5f, 3, 0});
  SDL_Window* window = scene.App().Window();
  constexpr int kSteps = 8;
  PushMouse(window, SDL_MOUSEBUTTONDOWN, fit.ToWindow({at.x - 320, at.y}));
  for (int i = 1; i <= kSteps; ++i) {
    scene.Frames(1);
    PushMouse(window, SDL_MOUSEMOTION, fit.ToWindow({at.x - 320 + 640.0f * i / kSteps, at.y}));
  }
  scene.Frames(1);
  PushMouse(window, SDL_MOUSEBUTTONUP, fit.ToWindow({at.x + 320, at.y}));
  scene.Frames(1);

  int halves = 0;
  for (const auto& e : EntityManager::Instance().EntityList())
    halves += dynamic_cast<EntityHalf*>(e.Get()) && e->Config()->EntityID == 1005;
  EXPECT_FALSE(apple->Owner().ActiveSelf()) << "the apple was cut at " << out.name;
  EXPECT_EQ(halves, 2);

  const std::string png =
      scene.Shot("tests/scenes/game/Letterbox_" + std::string(out.name) + ".png");
  SDL_Surface* shot = IMG_Load(png.c_str());
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->w, out.width) << "the screenshot holds the whole output, bars included";
  ASSERT_EQ(shot->h, out.height);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(shot);
  // Just outside the picture's edges: bars (where there are any); just inside: the field.
  const int left = int(fit.left), top = int(fit.top), right = out.width - 1 - left,
            bottom = out.height - 1 - top, midX = out.width / 2, midY = out.height / 2;
  if (left > 3) {
    EXPECT_TRUE(IsBar(rgba, left - 3, midY));
    EXPECT_TRUE(IsBar(rgba, right + 3, midY));
  }
  if (top > 3) {
    EXPECT_TRUE(IsBar(rgba, midX, top - 3));
    EXPECT_TRUE(IsBar(rgba, midX, bottom + 3));
  }
  EXPECT_FALSE(IsBar(rgba, left + 3, midY));
  EXPECT_FALSE(IsBar(rgba, right - 3, midY));
  EXPECT_FALSE(IsBar(rgba, midX, top + 3));
  EXPECT_FALSE(IsBar(rgba, midX, bottom - 3));
  SDL_FreeSurface(rgba);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LetterboxTest,
                         ::testing::Values(Output{"Portrait", 600, 1200},
                                           Output{"Landscape", 960, 540},
                                           Output{"Square", 720, 720}),
                         [](const auto& param) { return std::string(param.param.name); });
