// The end of the introduction video is a new player's only way in: the video page closes and
// the main menu opens on the page layer (10), which starts the first level.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/startup/VideoPage.h"
#include "tests/scenes/screens/ScreensScene.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

using screens_test::ScreensScene;

TEST(IntroVideoScene, TheEndOfTheVideoOpensTheMainMenuWhichStartsTheFirstLevel) {
  ScreensScene scene(0.25f, false);
  UIManager& ui = UIManager::Instance();
  ui.ClosePanel<MainMenuPage>();
  scene.Seconds(1);
  ASSERT_FALSE(ui.IsOpen<MainMenuPage>());
  auto* video = ui.OpenPanel<VideoPage>(UILayer::Layer_Page_1);
  ASSERT_NE(video, nullptr);
  ASSERT_NE(video->VideoPlayer(), nullptr);
  scene.Seconds(1);
  EXPECT_TRUE(ui.IsOpen<VideoPage>()) << "the five seconds of video are playing";
  EXPECT_FALSE(ui.IsOpen<MainMenuPage>());
  ASSERT_TRUE(scene.Until([&] { return ui.IsOpen<MainMenuPage>(); }));
  EXPECT_FALSE(ui.IsOpen<VideoPage>());
  EXPECT_EQ(ui.GetScript<MainMenuPage>()->Layer(), UILayer::Layer_Page_1);
  ASSERT_TRUE(scene.Until(
      [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; }));
}
