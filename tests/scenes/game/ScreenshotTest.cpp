// A running level at full size, saved for people to look at: the field, fruit in flight,
// halves, juice and the blade.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/random/Random.h"
#include "game/GameManager.h"
#include "tests/scenes/game/GameScene.h"

using game_test::GameScene;

TEST(ScreenshotTest, ARunningLevelAtFullSize) {
  game_test::SceneOptions full;
  full.scale = 1;
  GameScene scene(full);
  engine::Random::Seed(11);
  scene.AddFieldBackground();

  scene.StartLevel();
  scene.Frames(60);
  GameScene::Swipe({100, 900}, {980, 700}, 0.6, 0);
  scene.Frames(12);
  GameScene::Swipe({980, 1000}, {100, 800}, 0.6, 0);
  scene.Frames(7);

  const std::string out = scene.Shot("tests/scenes/game/RunningLevel.png");
  EXPECT_GT(std::filesystem::file_size(out), 10000u);
}
