/*
 * Loads configuration tables through ConfigManager and checks both the shipped data and the
 * handling of faulty files. A table is read on first access to its path and then kept for its
 * record type, so a log capture has to exist before that access to see what loading reports.
 * Faults are told apart by scope: a broken file gives an empty table, a broken row is left out,
 * and absent text names are only reported. The last test ties the trigger constants to the
 * animator's own hashes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/ADConfig.h"
#include "data/ADPriceConfig.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "data/EntityConfig.h"
#include "data/LevelConfig.h"
#include "data/LuanchConfig.h"
#include "data/TaskConfig.h"
#include "data/TextConfig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/resources/Resources.h"
#include "tests/support/Harness.h"

using engine::LogLevel;
using testing_support::LogCapture;

namespace {

// The reference points into the table held by the manager of this record type, so callers do not
// own or copy it.
template <class T>
const std::vector<T>& Table(const std::string& path) {
  return ConfigManager<T>::Instance()[path];
}

// Replaces the resource roots for the whole process and does not put them back.
// REDSLICE_SOURCE_DIR must be set, since a std::string cannot be built from a null pointer.
void UseFixtures() {
  engine::Resources::SetRoots(
      {std::string(std::getenv("REDSLICE_SOURCE_DIR")) + "/tests/unit/data/fixtures"});
}

}  // namespace

// Sets no root of its own, so it needs the shipped resources to be in force, not the fixtures.
TEST(ConfigManager, EveryShippedTableLoadsWithoutAFault) {
  LogCapture log;
  EXPECT_EQ(Table<EntityConfig>(ConstValue::Path_Config_EntityConfig).size(), 12u);
  EXPECT_FALSE(Table<LuanchConfig>(ConstValue::Path_Config_LuanchConfig).empty());
  const auto& levels = Table<LevelConfig>(ConstValue::Path_Config_LevelConfig);
  ASSERT_EQ(levels.size(), 120u);
  EXPECT_EQ(levels[0].ID, 1);
  EXPECT_EQ(levels[2].Bomb, (std::vector<int32_t>{1, 299}));
  EXPECT_FALSE(Table<TaskConfig>(ConstValue::Path_Config_TaskConfig).empty());
  EXPECT_EQ(Table<ADConfig>(ConstValue::Path_Config_ADConfig).size(), 5u);
  const auto& prices = Table<ADPriceConfig>(ConstValue::Path_Config_ADEventConfig);
  ASSERT_FALSE(prices.empty());
  EXPECT_EQ(prices[0].ID, 6100000101) << "ids above 2^32 stay exact";
  const TextConfig* credited = ConfigManager<TextConfig>::Instance().GetConfig(
      ConstValue::Path_Config_TextConfig, [](const TextConfig& t) { return t.Name == "提现到账"; });
  ASSERT_NE(credited, nullptr);
  EXPECT_FALSE(credited->Content.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(ConfigManager, APathLoadsOnceAndGetConfigFindsTheFirstMatch) {
  UseFixtures();
  auto& prices = ConfigManager<ADPriceConfig>::Instance();
  const auto& first = prices["Configs/Prices"];
  // Equal addresses show that the second access returned the stored table instead of loading it
  // again.
  EXPECT_EQ(&prices["Configs/Prices"], &first);
  const ADPriceConfig* fifty =
      prices.GetConfig("Configs/Prices", [](const ADPriceConfig& p) { return p.Price == 50; });
  ASSERT_NE(fifty, nullptr);
  EXPECT_EQ(fifty->ID, 6100000101);
  EXPECT_EQ(prices.GetConfig("Configs/Prices", [](const ADPriceConfig& p) { return p.Price > 99; }),
            nullptr);
  // Another record type reads the same file on its own: ad ids do not fit a text row's
  // 32-bit id, so every row is refused rather than truncated.
  LogCapture log;
  EXPECT_EQ(Table<TextConfig>("Configs/Prices").size(), 0u);
  EXPECT_TRUE(log.Contains("integer out of range"));
}

TEST(ConfigManager, AMalformedTableIsAnErrorNamingTheFileAndLoadsEmpty) {
  UseFixtures();
  for (const char* path :
       {"Configs/NotJson", "Configs/NotArray", "Configs/WrongType", "Configs/Nowhere"}) {
    SCOPED_TRACE(path);
    // A new capture for each path keeps one file's error from satisfying the check for the next.
    LogCapture log;
    EXPECT_TRUE(Table<LevelConfig>(path).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("config ") + path + ":"));
  }
}

// Level and task rows are kept whatever their quota or bombs (a gap would stop the level chain);
// only a repeated key, which the consumers index by, is left out.
TEST(ConfigManager, RowsThatWouldFaultLaterAreLeftOutAndReported) {
  UseFixtures();
  LogCapture log;
  const auto& levels = Table<LevelConfig>("Configs/LevelFaults");
  ASSERT_EQ(levels.size(), 3u) << "only the repeated id is left out";
  EXPECT_EQ(levels[1].ID, 2);
  // A quota of 0 does not get the row rejected, so the level after it can still be reached.
  EXPECT_EQ(levels[1].Quota(), 0);
  EXPECT_EQ(levels[2].Bomb.size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "row 3 left out: duplicate key 1"));
  // This has to be checked before the Waves table is loaded: that one reports a "row 2 left out"
  // of its own into the same capture.
  EXPECT_FALSE(log.Contains("row 2 left out"));

  const auto& tasks = Table<TaskConfig>("Configs/TaskZero");
  ASSERT_EQ(tasks.size(), 2u) << "a target of 0 is a task complete at once";

  const auto& waves = Table<LuanchConfig>("Configs/Waves");
  // A bad RedPacket costs a row its place, while a missing Bomb does not.
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_TRUE(waves[0].Bomb.empty()) << "a missing member keeps its default";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "config Configs/Waves: row 2 left out: RedPacket"));

  EXPECT_TRUE(Table<LuanchConfig>("Configs/Empty").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "config Configs/Empty: the table has no usable rows"));

  // Both rows stay usable; the names that were expected but not found are listed together in one
  // error.
  EXPECT_EQ(Table<TextConfig>("Configs/TextMissing").size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "config Configs/TextMissing: no row for \"注销账号\", \"退出登录\""));
}

// A trigger set by one of these hashes must be the main menu animator's trigger of that name.
TEST(ConstValue, TriggerHashesAreTheAnimatorsHashes) {
  // Points at the real resources, because the constants must match the animator the game ships
  // with, not a fixture.
  engine::Resources::SetRoots({std::getenv("REDSLICE_RESOURCES")});
  auto controller = engine::Resources::Load<engine::AnimatorController>("Animations/MainMenu");
  ASSERT_NE(controller, nullptr);
  for (const auto& [hash, name] : {std::pair{ConstValue::HashID::Spread, "Spread"},
                                   std::pair{ConstValue::HashID::Shrink, "Shrink"}}) {
    SCOPED_TRACE(name);
    // The first check ties the constant to the name, the second to the controller: a correct hash
    // is of no use if the controller has no such trigger.
    EXPECT_EQ(hash, engine::Animator::StringToHash(name));
    EXPECT_TRUE(controller->UsesTrigger(hash));
  }
}
