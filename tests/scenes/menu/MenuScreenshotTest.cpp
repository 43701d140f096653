// Full-size pictures of the main menu for people to look at (kept under the build folder),
// with a few pixel probes that catch a page that stopped drawing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Autoplay.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "tests/scenes/menu/MenuScene.h"
#include "ui/UIManager.h"

using menu_test::MenuScene;

namespace {

// The folder comes from the environment and falls back to the working directory when the variable
// is unset. It is created here, so callers can save to the path straight away.
std::string ShotPath(const std::string& name) {
  const char* binary = std::getenv("REDSLICE_BINARY_DIR");
  std::filesystem::path dir = std::filesystem::path(binary ? binary : ".") / "tests/scenes/menu";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Owns the loaded picture. A file that cannot be read leaves the surface null, which the
// destructor accepts but At does not, so check it before probing.
struct Shot {
  SDL_Surface* surface = nullptr;
  explicit Shot(const std::string& path) : surface(IMG_Load(path.c_str())) {}
  ~Shot() { SDL_FreeSurface(surface); }
  // Red, green and blue at a design pixel.
  SDL_Color At(int x, int y) const {
    SDL_Color c{};
    // The pitch is in bytes, so dividing by four turns it into pixels and assumes 32-bit ones. At
    // a width of 1080 the pitch is 4320, and (540, 40) becomes index 43200 + 540 = 43740.
    Uint32 pixel = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
    return c;
  }
};

// Red has to lead both other channels by more than 40, which rules out bright neutral colours:
// (200, 40, 40) passes and (200, 170, 40) does not.
bool Reddish(SDL_Color c) {
  return c.r > 120 && c.r > c.g + 40 && c.r > c.b + 40;
}

}  // namespace

TEST(MenuScreenshot, TheMenuDuringALevelTheBannerAndTheResultsAt1080x1920) {
  MenuScene scene({.scale = 1});
  scene.Open();
  // Three seconds of countdown, half a second of sliding in and 0.3 s of the 0.8 s punch.
  scene.Seconds(3.8);  // the banner has stopped in the middle
  const std::string banner = ShotPath("menu-banner.png");
  ASSERT_TRUE(scene.App().SaveScreenshot(banner));
  ASSERT_TRUE(scene.Until(
      [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; }, 60));
  EventCenter::Instance().TriggerEvent(EventType::RefreshCurrency, int64_t{128800}, int64_t{3650});
  InstallAutoplay();  // a few cuts: progress, the "+N" label, juice and the blade
  ASSERT_TRUE(scene.Until(
      [] { return LevelManager::Instance().CurrentLevel().m_HasEntityCount >= 4; }, 150));
  const std::string running = ShotPath("menu-running.png");
  ASSERT_TRUE(scene.App().SaveScreenshot(running));
  // The bot's cuts have filled part of the quota; the rest is added directly so the picture of the
  // result need not wait for them.
  LevelManager::Instance().IncrementEntity(
      LevelManager::Instance().CurrentLevel().RemainingEntityCount());
  ASSERT_TRUE(scene.Until([] { return UIManager::Instance().IsOpen<RedPacketPanel>(); }, 60));
  scene.Seconds(0.8);
  const std::string result = ShotPath("menu-result.png");
  ASSERT_TRUE(scene.App().SaveScreenshot(result));
  auto* panel = UIManager::Instance().GetScript<RedPacketPanel>();
  MenuScene::Tap(*panel->OpenButton()->Owner().GetComponent<engine::RectTransform>());
  ASSERT_TRUE(scene.Until(
      [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; },
      120));
  // The progress is cleared before GameOver is sent, in the order a bomb causes.
  LevelManager::Instance().ClearCurrent();
  EventCenter::Instance().TriggerEvent(EventType::GameOver);
  ASSERT_TRUE(scene.Until([] { return UIManager::Instance().IsOpen<DefeatedPanel>(); }, 60));
  scene.Seconds(0.5);
  ASSERT_TRUE(scene.App().SaveScreenshot(ShotPath("menu-defeat.png")));

  // The probes read the saved file back, so they cover the writing of the picture too.
  Shot shot(running);
  ASSERT_NE(shot.surface, nullptr);
  EXPECT_EQ(shot.surface->w, 1080);
  EXPECT_EQ(shot.surface->h, 1920);
  EXPECT_TRUE(Reddish(shot.At(540, 40))) << "the top band";
}
