// Levels: the quota, the advance to id + 1, the once-only level-10 report, the bomb reset and
// what a save whose level id has no row turns into.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/DataManager.h"
#include "data/FileUtils.h"
#include "engine/files/Files.h"
#include "engine/resources/Resources.h"
#include "game/GameSeams.h"
#include "game/LevelManager.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;

namespace {

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetRoots(
        {std::string(std::getenv("REDSLICE_SOURCE_DIR")) + "/tests/unit/game/fixtures",
         std::getenv("REDSLICE_RESOURCES")});
    // A restarted process is handed its parent's data folder.
    restarted = std::getenv("REDSLICE_LEVEL_FOLDER") != nullptr;
    folder = restarted
                 ? fs::path(std::getenv("REDSLICE_LEVEL_FOLDER"))
                 : fs::temp_directory_path() / ("redslice-level-" + std::to_string(::getpid()));
    if (!restarted) fs::remove_all(folder);
    engine::Files::SetDataFolder(folder.string());
    GameSeams::KuaiShouEvent = [this](std::string_view e) { events.emplace_back(e); };
    EventCenter::Instance().RegisterEvent(EventType::StageClear,
                                          EventAction<>([this] { ++stageClears; }));
  }
  void TearDown() override {
    if (!restarted) fs::remove_all(folder);
  }

  // A save whose LevelManager record is the given JSON text.
  void WriteSave(const std::string& levelRecord) {
    fs::create_directories(folder);
    const std::string text = R"({"CoreData":{"LevelManager":")" + Escaped(levelRecord) + R"("}})";
    ASSERT_TRUE(FileUtils::CreateFile((folder / "PlayerData.json").string(), text));
  }
  static std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '"') out += '\\';
      out += c;
    }
    return out;
  }
  LevelData& Level() { return LevelManager::Instance().CurrentLevel(); }

  fs::path folder;
  bool restarted = false;
  std::vector<std::string> events;
  int stageClears = 0;
  testing_support::LogCapture log;
};

}  // namespace

TEST_F(LevelTest, FirstLaunchStartsAtTheFirstRowAndTheQuotaClearsOnce) {
  EXPECT_EQ(Level().LevelID(), 1);
  LevelManager& levels = LevelManager::Instance();
  levels.IncrementEntity(1);
  levels.IncrementEntity(1);
  EXPECT_FLOAT_EQ(Level().Percent(), 200.0f / 3.0f);
  EXPECT_EQ(stageClears, 0);
  levels.IncrementEntity(1);
  EXPECT_EQ(stageClears, 1);
  EXPECT_FLOAT_EQ(Level().Percent(), 100.0f);
  levels.IncrementEntity(5);  // beyond the quota: still full, never above 100 %
  EXPECT_EQ(Level().m_HasEntityCount, 3);
  EXPECT_FLOAT_EQ(Level().m_HasExperience, 80.0f) << "experience counts every slice asked for";
  levels.EnterNextLevel();
  EXPECT_EQ(Level().LevelID(), 2);
  EXPECT_FLOAT_EQ(Level().Percent(), 0.0f);
  EXPECT_FLOAT_EQ(Level().m_HasExperience, 0.0f);
}

TEST_F(LevelTest, AnUnfinishedLevelIsNotLeftAndAGapInTheIdsReplaysTheLevel) {
  LevelManager& levels = LevelManager::Instance();
  levels.EnterNextLevel();
  EXPECT_EQ(Level().LevelID(), 1) << "a level is only left when complete";
  levels.IncrementEntity(3);
  levels.EnterNextLevel();
  ASSERT_EQ(Level().LevelID(), 2);
  EXPECT_EQ(events, std::vector<std::string>{"_cust8"}) << "row 2 is level 10";
  levels.IncrementEntity(8);
  levels.EnterNextLevel();
  EXPECT_EQ(Level().LevelID(), 2) << "there is no id 3, so level id 2 is played again";
  EXPECT_EQ(events.size(), 1u) << "the level-10 event goes out once per player";
  EXPECT_TRUE(DataManager::Instance().PlayerData().IsPassLevel_10);
}

TEST_F(LevelTest, ABombPutsTheProgressBackAndKeepsTheLevelAndItsRedPackets) {
  LevelManager& levels = LevelManager::Instance();
  levels.IncrementEntity(2);
  Level().IncrementRedPacket(3);
  levels.ClearCurrent();
  EXPECT_EQ(Level().LevelID(), 1);
  EXPECT_EQ(Level().m_HasEntityCount, 0);
  EXPECT_EQ(Level().RedPacketCount(), 3);
}

// A save from another table (or a hand-edited one) names a level id with no row: the nearest
// lower row is played (else the first), the rest of the record is kept, and it is logged once.
TEST_F(LevelTest, ASavedLevelIdWithoutARowMapsToTheNearestLowerRowFromTheStart) {
  struct Case {
    int saved;
    int progress;
    int expectedID;
    int expectedProgress;
  };
  // The progress of the other level is not carried over: 5 of 99 would clear level 4 (2).
  const std::vector<Case> cases = {{3, 5, 2, 0}, {99, 5, 4, 0}, {0, 1, 1, 0}, {-7, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // Each case runs in a child process: the manager is a per-process singleton.
    const pid_t child = fork();
    if (child == 0) {
      WriteSave(R"({"m_LevelID":)" + std::to_string(c.saved) + R"(,"m_HasEntityCount":)" +
                std::to_string(c.progress) + R"(,"m_HasExperience":7.0,"m_RedPacketCount":4})");
      bool ok = Level().LevelID() == c.expectedID &&
                Level().m_HasEntityCount == c.expectedProgress && Level().RedPacketCount() == 4 &&
                Level().m_HasExperience == 7.0f && Level().Config() &&
                log.Count(engine::LogLevel::Warning) == 1 &&
                log.Contains(engine::LogLevel::Warning, "has no row in the level table");
      LevelManager::Instance().IncrementEntity(1);  // slicing goes on without a fault
      std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// The level and its progress come back after a restart: this process plays and saves, a new
// process of the same program reads the save.
TEST_F(LevelTest, ProgressSurvivesARestartThroughTheSave) {
  if (restarted) {
    EXPECT_EQ(Level().LevelID(), 2);
    EXPECT_EQ(Level().m_HasEntityCount, 5);
    EXPECT_EQ(Level().RedPacketCount(), 1);
    EXPECT_FLOAT_EQ(Level().Percent(), 62.5f);
    return;
  }
  LevelManager& levels = LevelManager::Instance();
  levels.IncrementEntity(3);
  levels.EnterNextLevel();
  levels.IncrementEntity(5);
  Level().IncrementRedPacket(1);
  DataManager::Instance().SaveData();
  const pid_t child = fork();
  if (child == 0) {
    setenv("REDSLICE_LEVEL_FOLDER", folder.c_str(), 1);
    execl("/proc/self/exe", "/proc/self/exe",
          "--gtest_filter=LevelTest.ProgressSurvivesARestartThroughTheSave",
          static_cast<char*>(nullptr));
    std::_Exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the restarted process did not read the progress";
}

// A row with a quota of 0 and no bombs is kept: the chain goes on through it (it is complete
// at its first slice), and the level-10 event is recorded only once it could go out.
TEST_F(LevelTest, ARowWithoutQuotaOrBombsKeepsTheChainAndLevel10IsRecordedOnlyWhenSent) {
  engine::Resources::SetRoots(
      {std::string(std::getenv("REDSLICE_SOURCE_DIR")) + "/tests/unit/game/fixtures/Gap",
       std::getenv("REDSLICE_RESOURCES")});
  GameSeams::KuaiShouEvent = {};
  LevelManager& levels = LevelManager::Instance();
  levels.IncrementEntity(2);
  levels.EnterNextLevel();
  ASSERT_EQ(Level().LevelID(), 2);
  EXPECT_TRUE(Level().Config()->Bomb.empty());
  EXPECT_FLOAT_EQ(Level().Percent(), 100.0f) << "nothing to slice";
  EXPECT_FALSE(DataManager::Instance().PlayerData().IsPassLevel_10) << "nowhere to send it";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not recorded as sent"));

  GameSeams::KuaiShouEvent = [this](std::string_view e) { events.emplace_back(e); };
  levels.IncrementEntity(1);
  EXPECT_EQ(stageClears, 2);
  levels.EnterNextLevel();
  EXPECT_EQ(Level().LevelID(), 3) << "the chain goes on past the row";
  EXPECT_TRUE(events.empty());
}
