// The level launcher on a small wave table: when each wave is thrown, what it throws, and a
// table that names kinds the game cannot make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/GlobalEnum.h"
#include "engine/physics/Physics.h"
#include "engine/random/Random.h"
#include "game/EntityBase.h"
#include "game/EntityLuanchVehicle.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "game/GuideManager.h"
#include "tests/scenes/game/GameScene.h"
#include "tests/support/Harness.h"

using game_test::GameScene;
using game_test::SceneOptions;

namespace {

SceneOptions WithFixtures(const char* name) {
  SceneOptions options;
  options.fixtures =
      std::string(std::getenv("REDSLICE_SOURCE_DIR")) + "/tests/scenes/game/fixtures/" + name;
  return options;
}

// What was thrown in one frame, by kind: fruit, red packets, bombs.
struct Throw {
  int frame = 0;
  int fruit = 0, redPackets = 0, bombs = 0;
  bool operator==(const Throw&) const = default;
};

void PrintTo(const Throw& t, std::ostream* os) {
  *os << "{frame " << t.frame << ": " << t.fruit << " fruit, " << t.redPackets << " red packets, "
      << t.bombs << " bombs}";
}

}  // namespace

// Each frame adds its time to the wave timer until the wait is reached, and the wave goes on
// the next frame: at 15 fps a wait of 0.5 s throws 9 frames after the previous wave (0.6 s),
// 1.5 s after 24 frames and 2.5 s after 39. After the last wave the table starts again.
TEST(LaunchTest, WavesFollowTheTableAndItsDraws) {
  GameScene scene(WithFixtures("waves"));
  engine::Physics::SetGravity({0, 0, 0});  // thrown entities rise for ever: nothing is culled
  scene.Frames(1);                         // the application's first frame has no duration
  scene.StartLevel();
  std::vector<Throw> throws;
  size_t seen = 0;
  for (int frame = 1; frame <= 110; ++frame) {
    scene.Frames(1);
    const auto& live = EntityManager::Instance().EntityList();
    if (live.size() == seen) continue;
    Throw t{frame};
    for (; seen < live.size(); ++seen) {
      const int id = live[seen]->Config()->EntityID;
      (id == GlobalEnum::kRedPacketID ? t.redPackets
       : id == GlobalEnum::kBombID    ? t.bombs
                                      : t.fruit) += 1;
    }
    throws.push_back(t);
  }
  // Waves: 1 fruit and two red-packet draws that never win; 2 fruit and two that always win;
  // 3 fruit. The level's bomb draw always wins.
  const std::vector<Throw> expected = {
      {9, 1, 0, 1}, {33, 2, 2, 1}, {72, 3, 0, 1}, {81, 1, 0, 1}, {105, 2, 2, 1}};
  EXPECT_EQ(throws, expected);
}

TEST(LaunchTest, ThrowsStartBelowTheFieldLeanInwardsAndRedPacketsNeverSpin) {
  GameScene scene;
  engine::Random::Seed(7);
  scene.StartLevel();
  LuanchVehicleBase& launcher = *EntityLuanchVehicle::Instance().CurrentLuanch();
  int leaning = 0;
  for (int i = 0; i < 300; ++i) {
    const bool redPacket = i % 3 == 0;
    ASSERT_NE(launcher.LuanchEntity(redPacket ? GlobalEnum::kRedPacketID : 1002), nullptr);
    const engine::Vec3 p = launcher.InitPosition(), v = launcher.InitVelocity(),
                       w = launcher.InitAngularVelocity();
    EXPECT_FLOAT_EQ(p.y, -10.6f);
    EXPECT_LE(std::abs(p.x), 3.4f);
    EXPECT_LE(std::abs(p.z), 3.0f);
    EXPECT_GE(v.y, 15.0f);
    EXPECT_LE(v.y, 17.0f);
    if (v.x != 0) {
      EXPECT_FLOAT_EQ(v.x, -0.5f * p.x);
      ++leaning;
    }
    // Spin stays in the screen plane, as fast as a tumble of up to 4 rad/s per axis.
    EXPECT_EQ(w.x, 0.0f);
    EXPECT_EQ(w.y, 0.0f);
    if (redPacket) {
      EXPECT_EQ(w.z, 0.0f);
    }
    EXPECT_GE(w.z, 0.0f);
    EXPECT_LE(w.z, std::sqrt(3.0f) * 4.0f + 1e-4f);
  }
  EXPECT_NEAR(leaning / 300.0, 2.0 / 3.0, 0.1) << "two throws in three lean towards the middle";
}

// A kind the entity table lacks and a row whose template is missing are each logged once and
// skipped; the other kinds keep coming and the level goes on.
TEST(LaunchTest, KindsThatCannotBeMadeAreLoggedOnceAndSkipped) {
  testing_support::LogCapture log;
  GameScene scene(WithFixtures("broken"));
  LevelGame& game = scene.StartLevel();
  scene.Frames(150);
  EXPECT_EQ(game.CurrentState(), GlobalEnum::GameState::Running);
  int unknownID = 0, missingTemplate = 0;
  for (const auto& [level, line] : log.Lines()) {
    unknownID += line.find("没有该实体ID：1004") != std::string::npos;
    missingTemplate +=
        line.find("Prefabs/Entitys2D/Missing/Missing\" cannot be loaded") != std::string::npos;
  }
  EXPECT_EQ(unknownID, 1);
  EXPECT_EQ(missingTemplate, 1);
  std::map<int, int> kinds;
  for (const auto& e : EntityManager::Instance().EntityList()) ++kinds[e->Config()->EntityID];
  EXPECT_FALSE(kinds.contains(1003));
  EXPECT_GE(kinds.size(), 5u) << "the other fruit are still thrown";
}

// In the guide one fruit comes every 2 s and the hand points at it a second after the throw,
// for 0.6 s; no red packets, no bombs.
TEST(LaunchTest, TheGuideThrowsOneFruitEveryTwoSecondsAndPointsAtIt) {
  SceneOptions options;
  options.inGuide = true;
  GameScene scene(options);
  scene.Frames(1);
  scene.StartLevel();
  engine::RectTransform* hand = GuideManager::Instance().GuideTouch();
  ASSERT_NE(hand, nullptr);
  std::vector<int> throwFrames, handFrames;
  size_t seen = 0;
  bool shown = false;
  for (int frame = 1; frame <= 75; ++frame) {
    scene.Frames(1);
    const auto& live = EntityManager::Instance().EntityList();
    for (; seen < live.size(); ++seen) {
      EXPECT_GE(live[seen]->Config()->EntityID, GlobalEnum::kFirstFruitID);
      EXPECT_LE(live[seen]->Config()->EntityID, GlobalEnum::kLastFruitID);
      throwFrames.push_back(frame);
    }
    if (hand->Owner().ActiveSelf() != shown) {
      shown = !shown;
      handFrames.push_back(frame);
    }
  }
  // 2 s is 30 frames of timer and the throw on the next; the hand's timers fire on the frame
  // their time is reached.
  EXPECT_EQ(throwFrames, (std::vector<int>{31, 62}));
  EXPECT_EQ(handFrames, (std::vector<int>{46, 55}));
}
