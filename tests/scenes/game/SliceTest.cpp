// The road of one cut, run headless on the real game: a swipe across a thrown fruit, the last
// slice of a quota, a bomb, a red packet, the cull line and the swipe too fast to cut.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/SceneObjectPool.h"
#include "data/ConstValue.h"
#include "engine/render/SpriteRenderer.h"
#include "game/EntityBase.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "game/LevelManager.h"
#include "game/SpurtManager.h"
#include "tests/scenes/game/GameScene.h"

using game_test::GameScene;
using GameState = GlobalEnum::GameState;

namespace {

constexpr int kBlueberry = 1005, kTomato = 1006, kStrawberry = 1007, kPeach = 1011;

class SliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = &scene.StartLevel();
    EventCenter& events = EventCenter::Instance();
    events.RegisterEvent(EventType::DestoryEntity,
                         EventAction<LevelData*>([this](LevelData*) { ++destroyed; }));
    events.RegisterEvent(EventType::StageClear, EventAction<>([this] { ++stageClears; }));
    events.RegisterEvent(EventType::GameOver, EventAction<>([this] { ++gameOvers; }));
    GameSeams::TriggerOtherRedPacket = [this](std::string_view ad, std::string_view title) {
      offers.emplace_back(ad, title);
    };
  }

  // A horizontal swipe through a world point, slow enough to be under it in some frame.
  void SwipeThrough(engine::Vec3 world, double seconds = 0.4) {
    const engine::Vec2 c = GameScene::ScreenOf(world);
    GameScene::Swipe({c.x - 300, c.y}, {c.x + 300, c.y}, seconds);
    scene.Frames(static_cast<int>(seconds * 15) + 3);
  }
  static bool Listed(EntityBase* entity) {
    for (const auto& e : EntityManager::Instance().EntityList())
      if (e.Get() == entity) return true;
    return false;
  }
  static int HalvesOf(int entityID) {
    int n = 0;
    for (const auto& e : EntityManager::Instance().EntityList())
      n += dynamic_cast<EntityHalf*>(e.Get()) && e->Config()->EntityID == entityID;
    return n;
  }
  LevelData& Level() { return LevelManager::Instance().CurrentLevel(); }

  GameScene scene;
  LevelGame* game = nullptr;
  int destroyed = 0, stageClears = 0, gameOvers = 0;
  std::vector<std::pair<std::string, std::string>> offers;
};

}  // namespace

TEST_F(SliceTest, ASwipeAcrossAFruitSplitsItSpraysJuiceAndCountsOneSlice) {
  const int slicedBefore = ConstValue::FruitRedPacketCount;
  Entity* blueberry = scene.Hang(kBlueberry, {0, 0, 0});
  SwipeThrough({0, 0, 0});

  EXPECT_FALSE(Listed(blueberry));
  EXPECT_FALSE(blueberry->Owner().ActiveSelf()) << "the whole blueberry went back to its pool";
  EXPECT_EQ(HalvesOf(kBlueberry), 2);
  EXPECT_EQ(Level().m_HasEntityCount, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ConstValue::FruitRedPacketCount, slicedBefore + 2);

  // Juice: stains in the blueberry's colour (8A6BB8, varied by at most 0.1 per channel).
  engine::Transform* stains = SpurtManager::Instance().Parent();
  ASSERT_NE(stains, nullptr);
  ASSERT_GE(stains->ChildCount(), 1);
  auto* stain = stains->GetChild(0)->Owner().GetComponentInChildren<engine::SpriteRenderer>();
  ASSERT_NE(stain, nullptr);
  EXPECT_NEAR(stain->color.r, 0x8A / 255.0f, 0.11f);
  EXPECT_NEAR(stain->color.g, 0x6B / 255.0f, 0.11f);
  EXPECT_NEAR(stain->color.b, 0xB8 / 255.0f, 0.11f);
}

TEST_F(SliceTest, TheLastSliceOfTheQuotaRaisesStageClearAndAdvancesTheLevel) {
  const int levelID = Level().LevelID();
  LevelManager::Instance().IncrementEntity(Level().Config()->EntityCount - 1);
  scene.Hang(kTomato, {1, 2, 0});
  SwipeThrough({1, 2, 0});
  EXPECT_EQ(stageClears, 1);
  EXPECT_EQ(game->CurrentState(), GameState::None);
  EXPECT_EQ(Level().LevelID(), levelID + 1);
  EXPECT_EQ(Level().m_HasEntityCount, 0);
}

TEST_F(SliceTest, ABombCutRaisesGameOverAndThrowsTheLevelsProgressAway) {
  const int levelID = Level().LevelID();
  LevelManager::Instance().IncrementEntity(5);
  Entity* bomb = scene.Hang(GlobalEnum::kBombID, {-1, 1, 0});
  SwipeThrough({-1, 1, 0});
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(game->CurrentState(), GameState::None);
  EXPECT_EQ(Level().LevelID(), levelID);
  EXPECT_EQ(Level().m_HasEntityCount, 0);
  EXPECT_FALSE(Listed(bomb));
  EXPECT_EQ(HalvesOf(GlobalEnum::kBombID), 0) << "a bomb has no halves";
  scene.Frames(10);
  const engine::Vec3 field = GameManager::Instance().GetTransform().Position();
  EXPECT_EQ(field, (engine::Vec3{0, 0, 0})) << "the shake ends with the field back at the origin";
}

TEST_F(SliceTest, ARedPacketCutQueuesTheOfferPausesTheGameAndStopsTheCast) {
  // The blueberry hides behind the red packet: the same ray reaches it after the red packet.
  Entity* redPacket = scene.Hang(GlobalEnum::kRedPacketID, {0, -2, 0});
  Entity* blueberry = scene.Hang(kBlueberry, {0, -2, 2});
  Entity* peach = scene.Hang(kPeach, {3, -6, 0});
  peach->SetVelocity({0, 2, 0});
  SwipeThrough({0, -2, 0}, 0.2);

  EXPECT_EQ(game->CurrentState(), GameState::Pause);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].first, "刀切红包视频");
  EXPECT_EQ(offers[0].second, "大量红包");
  EXPECT_FALSE(Listed(redPacket));
  EXPECT_EQ(Level().m_HasEntityCount, 1) << "a red packet counts one slice too";
  EXPECT_TRUE(Listed(blueberry)) << "the cast stopped at the red packet";

  const engine::Vec3 frozen = peach->GetTransform().Position();
  scene.Frames(5);
  EXPECT_EQ(peach->GetTransform().Position(), frozen) << "paused entities do not move";
  game->ChangeState(GameState::Running);
  EXPECT_NEAR(peach->Velocity().y, 2, 1e-4f) << "leaving the pause gives the motion back";
}

// An offer that cannot open closes at once, and its close resumes the level it paused.
TEST_F(SliceTest, AnOfferThatClosesAtOnceLeavesTheLevelRunning) {
  GameSeams::TriggerOtherRedPacket = [this](std::string_view, std::string_view) {
    if (game->CurrentState() == GameState::Pause) game->ChangeState(GameState::Running);
  };
  scene.Hang(GlobalEnum::kRedPacketID, {0, -2, 0});
  SwipeThrough({0, -2, 0}, 0.2);
  EXPECT_EQ(Level().m_HasEntityCount, 1);
  EXPECT_EQ(game->CurrentState(), GameState::Running);
}

// The main menu asks for the game before every level: it is made once, listens once, and a
// pop-up cannot pause a game that is not running.
TEST_F(SliceTest, TheGameIsMadeOnceAndOnlyARunningGamePauses) {
  const int listeners = EventCenter::Instance().EventCount(EventType::StageClear);
  EXPECT_EQ(GameManager::Instance().CreateGame<LevelGame>(GlobalEnum::GameType::Default), game);
  EXPECT_EQ(EventCenter::Instance().EventCount(EventType::StageClear), listeners);
  game->ChangeState(GameState::None);
  game->ChangeState(GameState::Pause);
  EXPECT_EQ(game->CurrentState(), GameState::None);
  game->ChangeState(GameState::Running);
  game->ChangeState(GameState::Pause);
  EXPECT_EQ(game->CurrentState(), GameState::Pause);
  game->ChangeState(GameState::None);
  EXPECT_EQ(game->CurrentState(), GameState::Pause) << "a level cannot end while a pop-up is open";
}

TEST_F(SliceTest, EntitiesBelowTheCullLineGoBackToThePool) {
  // Bound 9.6: the line is at y -19.6. Two entities crossing it in one frame both go.
  Entity* above = scene.Hang(kBlueberry, {-2, -19.5f, 0});
  Entity* below = scene.Hang(kTomato, {0, -19.7f, 0});
  Entity* further = scene.Hang(kStrawberry, {2, -25, 0});
  // The level's start has warmed the pools: count what the cull gives back.
  SceneObjectPool& pool = SceneObjectPool::Instance();
  const int idleTomatoes = pool.IdleCount("Tomato");
  const int idleStrawberries = pool.IdleCount("Strawberry");
  scene.Frames(1);
  EXPECT_TRUE(Listed(above));
  EXPECT_FALSE(Listed(below));
  EXPECT_FALSE(Listed(further));
  EXPECT_FALSE(below->Owner().ActiveSelf());
  EXPECT_EQ(pool.IdleCount("Tomato"), idleTomatoes + 1);
  EXPECT_EQ(pool.IdleCount("Strawberry"), idleStrawberries + 1);
  EXPECT_EQ(EntityManager::Instance().CreateEntity(kTomato), below)
      << "the next tomato is the pooled one";
}

// Known behaviour, kept on purpose: one ray per frame at the finger, no interpolation. A
// swipe that is at one side of a fruit in one frame and past it in the next does not cut it;
// the same swipe, slower, does.
TEST_F(SliceTest, ASwipeThatJumpsOverAFruitBetweenTwoFramesMissesIt) {
  struct Case {
    double seconds;
    bool cut;
  };
  const Case cases[] = {{0.1, false}, {0.6, true}};
  float y = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    scene.Hang(kPeach, {0, y, 0});
    const int sliced = Level().m_HasEntityCount;
    const engine::Vec2 at = GameScene::ScreenOf({0, y, 0});
    // Frames fall at 0, 1/15 and 2/15 s into the 0.1 s swipe: x = 100, 687 (the fruit at 540,
    // 75 pixels across the middle), then the release at 980, which does not cast.
    GameScene::Swipe({at.x - 440, at.y}, {at.x + 440, at.y}, c.seconds, 0);
    scene.Frames(static_cast<int>(c.seconds * 15) + 3);
    EXPECT_EQ(Level().m_HasEntityCount - sliced, c.cut ? 1 : 0);
    y -= 4;
  }
}
