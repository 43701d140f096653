// The bot plays the real game: it clears levels by slicing, keeps clear of bombs, taps
// through the result pop-ups, and the level it reached is in the save.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "engine/input/Input.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "tests/scenes/menu/MenuScene.h"

using menu_test::MenuScene;

namespace {

// The level id the save holds for the level manager.
int SavedLevelID(const std::string& dataFolder) {
  std::ifstream file(dataFolder + "/PlayerData.json");
  std::stringstream text;
  text << file.rdbuf();
  const auto save = nlohmann::json::parse(text.str());
  const auto level =
      nlohmann::json::parse(save.at("CoreData").at("LevelManager").get<std::string>());
  return level.at("m_LevelID").get<int>();
}

}  // namespace

TEST(Autoplay, PlaysSeveralLevelsThroughTheirResultsAndTheSaveHoldsTheLevelReached) {
  MenuScene scene;
  AutoplayBot* bot = InstallAutoplay();
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(InstallAutoplay(), bot) << "installed once";
  scene.Open();
  // Level 4 running: three levels cleared and three results tapped through.
  const bool reached = scene.Until(
      [] {
        return LevelManager::Instance().CurrentLevel().LevelID() >= 4 &&
               GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running;
      },
      15 * 120);
  EXPECT_TRUE(reached) << "level " << LevelManager::Instance().CurrentLevel().LevelID() << " after "
                       << bot->SwipeCount() << " swipes and " << bot->TapCount() << " taps";
  EXPECT_GE(bot->TapCount(), 3) << "one result pop-up per level";
  scene.App().RaisePause(true);  // the save is written when the game is paused
  EXPECT_EQ(SavedLevelID(scene.DataFolder()), LevelManager::Instance().CurrentLevel().LevelID());
}

TEST(Autoplay, DoesNothingWhileHeldByAnAdCardAndPlaysOnOnceItEnds) {
  MenuScene scene;
  AutoplayBot* bot = InstallAutoplay();
  ASSERT_NE(bot, nullptr);
  bool cardShown = true;
  bot->HoldWhile([&cardShown] { return cardShown; });
  scene.Open();
  ASSERT_TRUE(scene.Until(
      [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; },
      15 * 120));
  scene.Frames(5 * 120);  // fruit flies up the whole time
  EXPECT_EQ(bot->SwipeCount(), 0);
  EXPECT_EQ(bot->TapCount(), 0);
  EXPECT_FALSE(engine::Input::AnyPointerHeld());
  cardShown = false;
  EXPECT_TRUE(scene.Until([bot] { return bot->SwipeCount() > 0; }, 5 * 120))
      << "the bot plays on once the card is gone";
}
