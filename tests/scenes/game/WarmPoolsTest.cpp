// A level's start grows the pools of play to the most any level of the table can have in
// flight; a minute of cutting through the field (bombs, red packets and level ends included)
// then makes no entity, half, effect or stain.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/EffectManager.h"
#include "core/GlobalEnum.h"
#include "core/SceneObjectPool.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/EntityLuanchVehicle.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/PoolWarmer.h"
#include "game/SpurtManager.h"
#include "game/TriggerBase.h"
#include "game/TriggerManager.h"
#include "tests/scenes/game/GameScene.h"

using GameState = GlobalEnum::GameState;

namespace {

constexpr int kScriptPointer = 100;  // the id scripted input gives its pointer
constexpr int kBombLevel = 10;       // a level of the table that throws bombs

// Everything the pools have made, kind by kind.
std::vector<int> Made() {
  std::vector<int> made;
  EntityManager& entities = EntityManager::Instance();
  for (int32_t id = GlobalEnum::kRedPacketID; id <= GlobalEnum::kBombID; ++id) {
    const EntityManager::EntityPath* paths = entities.GetPath(id);
    for (const std::string* path :
         {&paths->Path_Entity, &paths->Path_Entity_Half_A, &paths->Path_Entity_Half_B})
      made.push_back(SceneObjectPool::Instance().MadeCount(SceneObjectPool::KindOfPath(*path)));
  }
  EffectManager& effects = EffectManager::Instance();
  for (const char* path : {TriggerManager::Path_KnifeLight, TriggerBase::Path_SpurtEffect,
                           TriggerBase::Path_BombExplode})
    made.push_back(effects.MadeCount(path));
  made.push_back(SpurtManager::Instance().MadeCount());
  return made;
}

TEST(WarmPoolsTest, ALevelsStartMakesWhatItsTableCanHaveInFlightAndPlayMakesNoMore) {
  game_test::SceneOptions options;
  options.drawing = false;
  game_test::GameScene scene(options);
  LevelManager& levels = LevelManager::Instance();
  levels.CurrentLevel().ResetLevel(*levels.GetConfig(kBombLevel));
  LevelGame& game = scene.StartLevel();

  const auto& waves = ConfigManager<LuanchConfig>::Instance()[ConstValue::Path_Config_LuanchConfig];
  const auto& table = ConfigManager<LevelConfig>::Instance()[ConstValue::Path_Config_LevelConfig];
  const float drop =
      -(GameManager::Instance().GameContext().m_Bound.y + 1) - EntityManager::Instance().CullLine();
  const PoolWarmer::InFlight most = PoolWarmer::ForLevels(
      waves, table, EntityLuanchVehicle::Instance().CurrentLuanch()->TopSpeed(),
      -engine::Physics::Gravity().y, drop);
  const std::vector<int> warmed = Made();
  EXPECT_EQ(warmed[0], most.wholes.redPackets);
  EXPECT_EQ(warmed[3], most.wholes.fruit);
  EXPECT_EQ(warmed[4], most.halves.fruit);
  EXPECT_EQ(warmed[warmed.size() - 4], most.knifeLights);
  EXPECT_EQ(warmed.back(), most.stains);
  ASSERT_GT(most.wholes.bombs, 0);

  // A finger held down, swept back and forth through the height the throws peak at; every
  // pause for a red packet and every end of the level (cleared or lost) is played on.
  engine::Input::ParseScript(fmt::format("{} down 60 60\n", engine::Time::UnscaledSinceStart()),
                             "test");
  const int cutsBefore = ConstValue::FruitRedPacketCount;
  int restarts = 0;
  for (int frame = 0; frame < 60 * 15; ++frame) {
    const int step = frame % 30;
    engine::Input::PointerMove(kScriptPointer,
                               {100 + 60.0f * float(step < 15 ? step : 30 - step), 800});
    scene.Frames(1);
    if (game.CurrentState() == GameState::Running) continue;
    restarts += game.CurrentState() == GameState::None;
    if (levels.CurrentLevel().LevelID() != kBombLevel)
      levels.CurrentLevel().ResetLevel(*levels.GetConfig(kBombLevel));
    game.ChangeState(GameState::Running);
  }
  EXPECT_GE(ConstValue::FruitRedPacketCount - cutsBefore, 2 * 30) << "the sweep cuts";
  EXPECT_GT(restarts, 0);
  EXPECT_EQ(Made(), warmed);
}

}  // namespace
