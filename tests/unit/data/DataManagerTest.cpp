/*
 * Takes the player save through its life in a temporary folder: creation, loading, the daily
 * reset, unreadable input, failed writes and the loop events that trigger a save. The save is
 * loaded or created on first use, so each test needs singletons that are not yet built and must
 * write its input file beforehand. Record managers keep their part in the CoreData table under
 * their own key, and SaveData gathers those parts into the one file. The captured log and the
 * reported analytics events show which path was taken. The last test checks the backend address
 * setting by itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "core/LoopManager.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/CoreRecord.h"
#include "data/DataManager.h"
#include "data/DataSingletion.h"
#include "data/FileUtils.h"
#include "engine/files/Files.h"
#include "engine/scene/World.h"
#include "tests/support/Harness.h"

using engine::LogLevel;
using testing_support::LogCapture;
namespace fs = std::filesystem;

// A stand-in for the level manager: its record has the level record's layout.
struct LevelRecord {
  // The default of 1 tells a fresh record from a loaded one, as the fixture's level is 12.
  int32_t m_LevelID = 1;
  int32_t m_HasEntityCount = 0;
  float m_HasExperience = 0;
  int32_t m_RedPacketCount = 0;
  // The order of the Add calls is the order of the members in the saved text, which the round trip
  // compares byte for byte. The list is built on the first call and shared afterwards.
  static const engine::json::FieldList<LevelRecord>& Fields() {
    static const auto f = engine::json::FieldList<LevelRecord>()
                              .Add("m_LevelID", &LevelRecord::m_LevelID)
                              .Add("m_HasEntityCount", &LevelRecord::m_HasEntityCount)
                              .Add("m_HasExperience", &LevelRecord::m_HasExperience)
                              .Add("m_RedPacketCount", &LevelRecord::m_RedPacketCount);
    return f;
  }
};
DATA_CORE_RECORD(LevelRecord);

class LevelManager : public DataSingletion<LevelManager, LevelRecord> {
 public:
  // Set by a test to make this manager's part of a save throw while the others go on.
  bool failSave = false;

 protected:
  // The base Init has to run first, since it fills m_Data when the save holds a readable record.
  // The null check then keeps a loaded record from being replaced with the defaults.
  void Init() override {
    DataSingletion::Init();
    if (!m_Data) m_Data = std::make_unique<LevelRecord>();
  }
  // Supplies the record to be written; m_Data keeps ownership of it.
  const LevelRecord* CustomData() const override {
    if (failSave) throw std::runtime_error("level record broken");
    return m_Data.get();
  }
};

// A second manager with the same record type but its own key, so a test can see one record fail
// while the other is still loaded or written.
class RawnessDataManager : public DataSingletion<RawnessDataManager, LevelRecord> {
 protected:
  void Init() override {
    DataSingletion::Init();
    if (!m_Data) m_Data = std::make_unique<LevelRecord>();
  }
  const LevelRecord* CustomData() const override { return m_Data.get(); }
};

namespace {

// REDSLICE_SOURCE_DIR must be set and the file must exist, because both results are used directly.
std::string Fixture(const std::string& name) {
  return *engine::Files::ReadAll(std::string(std::getenv("REDSLICE_SOURCE_DIR")) +
                                 "/tests/unit/data/fixtures/Save/" + name);
}

class DataManagerTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folder. The
  // folder is removed first because an earlier process with the same id may have left one, and a
  // leftover save would be loaded instead of created.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("redslice-data-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    engine::Files::SetDataFolder(folder.string());
    DataManager::SetAnalyticsReporter([this](std::string e) { events.push_back(e); });
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string SavePath() const { return (folder / "PlayerData.json").string(); }
  std::string SaveText() const { return FileUtils::ReadFile(SavePath()); }
  // SetUp removes the folder without making a new one, so it is created here before the file. A
  // failed ASSERT_TRUE returns from this helper only, and the calling test continues.
  void WriteSave(const std::string& text) const {
    fs::create_directories(folder);
    ASSERT_TRUE(FileUtils::CreateFile(SavePath(), text));
  }
  // Matches on the prefix alone, so the tests do not depend on what follows it. The folder must
  // exist, as directory_iterator throws otherwise.
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().starts_with("PlayerData.json.corrupt-"))
        found.push_back(entry.path());
    return found;
  }
  // Returns the live data, so a change made through the reference is what the next SaveData
  // writes.
  PlayerData& Data() { return DataManager::Instance().PlayerData(); }

  fs::path folder;
  std::vector<std::string> events;
  LogCapture log;
};

}  // namespace

TEST_F(DataManagerTest, FirstStartCreatesTheSaveThenRunsTheDayChange) {
  Data();
  EXPECT_EQ(ConstValue::Path_Data_PlayerData, SavePath());
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].second, "InitPlayerData");
  EXPECT_EQ(log.Lines()[1].second, "CreatePlayerData");

  // Parsed from disk into a separate object because the stored and live states differ at this
  // point: PlayDay is 0 in the file and 1 in memory until SaveData runs.
  PlayerData written;
  std::string error;
  ASSERT_TRUE(PlayerData::FromText(SaveText(), written, error)) << error;
  EXPECT_EQ(written.PlayDay, 0) << "the file is written before the day change";
  EXPECT_EQ(written.TruntableCount, 20);
  EXPECT_TRUE(written.AudioSwitch);
  EXPECT_EQ(written.UserID, 100001);
  EXPECT_EQ(written.FixedRedPacketTime, -1);
  EXPECT_TRUE(written.IsGuide);
  // No record manager has been used yet, so the table is empty. The second closing brace also pins
  // CoreData as the last member of the file.
  EXPECT_NE(SaveText().find(R"("CoreData":{}})"), std::string::npos);

  EXPECT_EQ(Data().PlayDay, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"_cust5"}));
  DataManager::Instance().SaveData();
  ASSERT_TRUE(PlayerData::FromText(SaveText(), written, error));
  EXPECT_EQ(written.PlayDay, 1);
}

TEST_F(DataManagerTest, ASaveRoundTripsByteForByteWithItsRecords) {
  const std::string fixture = Fixture("PlayerData.json");
  WriteSave(fixture);
  // Confirms that no day change is due. One would reset the daily counts and report an event, and
  // the text could no longer match.
  EXPECT_FALSE(DataManager::Instance().IsNextDay());
  LevelManager::Instance();
  EXPECT_EQ(LevelManager::Instance().Key(), "LevelManager");
  EXPECT_EQ(LevelManager::Instance().Data()->m_LevelID, 12);
  EXPECT_FLOAT_EQ(LevelManager::Instance().Data()->m_HasExperience, 84.0f);
  DataManager::Instance().SaveData();
  // Byte equality covers member order, number format such as 84.0, and the records whose managers
  // this test does not build.
  EXPECT_EQ(SaveText(), fixture);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DataManagerTest, TheDayChangeResetsDailyCountsAndReportsDayMilestones) {
  struct Case {
    int playDay;
    std::string event;
  };
  // The event depends on the day count before it is raised: 0, 2 and 6 report as days 1, 3 and 7
  // begin. With 2, for example, the result is _cust6 and PlayDay becomes 3. The neighbours 1, 5
  // and 7 catch a milestone shifted by one.
  for (const Case& c : {Case{0, "_cust5"}, Case{1, ""}, Case{2, "_cust6"}, Case{5, ""},
                        Case{6, "_cust7"}, Case{7, ""}}) {
    SCOPED_TRACE(c.playDay);
    PlayerData data;
    data.PlayDay = c.playDay;
    // These four fields start from values other than their reset values, so one that was left
    // alone would show.
    data.TruntableCount = 3;
    data.IsGetSavingPot = true;
    data.StimulateCount = 100;
    data.WatchADCount = 39;
    EXPECT_EQ(data.ResetTime(), c.event);
    EXPECT_EQ(data.PlayDay, c.playDay + 1);
    EXPECT_EQ(data.TruntableCount, 20);
    EXPECT_FALSE(data.IsGetSavingPot);
    EXPECT_EQ(data.StimulateCount, 0);
    EXPECT_EQ(data.WatchADCount, 0);
  }
}

TEST_F(DataManagerTest, ADayChangeAtStartUpOnlyOnceTheNextDayHasCome) {
  PlayerData old;
  old.PlayDay = 2;
  old.StimulateCount = 9;
  old.NextDayTime = 86'400'000;  // long past
  WriteSave(old.ToText());
  EXPECT_TRUE(DataManager::Instance().IsNextDay());
  EXPECT_EQ(Data().PlayDay, 3);
  EXPECT_EQ(Data().StimulateCount, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"_cust6"}));

  Data().NextDayTime = 4102444800000;  // 2100
  EXPECT_FALSE(DataManager::Instance().IsNextDay());

  // The day changes at the local midnight itself, whatever the zone: at UTC+8 a midnight one
  // hour ago has passed, one an hour ahead has not.
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
  // In a POSIX TZ string the sign is reversed, so CST-8 means UTC+8. One hour is less than that
  // offset, so mixing local and UTC time would give the wrong answer for one of the two checks
  // below.
  const int64_t hour = 3'600'000;
  Data().NextDayTime = TimeUtils::NowMilliseconds() - hour;
  EXPECT_TRUE(DataManager::Instance().IsNextDay());
  Data().NextDayTime = TimeUtils::NowMilliseconds() + hour;
  EXPECT_FALSE(DataManager::Instance().IsNextDay());
}

TEST_F(DataManagerTest, ACorruptSaveIsKeptBesideTheFreshOne) {
  // Five unusable texts: cut off in the middle, empty, a bare null, an array where an object is
  // needed, and a member of the wrong type.
  for (const std::string& bad : {std::string("{\"Money\":"), std::string(""), std::string("null"),
                                 std::string("[1,2]"), std::string(R"({"TruntableCount":"x"})")}) {
    SCOPED_TRACE(bad);
    // Each input runs in a child process, because the save is loaded only once per process. The
    // child reports through its exit code, since failures recorded there would not reach the
    // parent.
    ASSERT_EXIT(
        {
          WriteSave(bad);
          LogCapture capture;
          Data();
          bool ok = capture.Contains(LogLevel::Error, "InitPlayerData: Message:") &&
                    capture.Contains(LogLevel::Error, " StackTrace:") &&
                    capture.Contains("CreatePlayerData") && CorruptCopies().size() == 1 &&
                    FileUtils::ReadFile(CorruptCopies()[0].string()) == bad &&
                    SaveText().starts_with("{\"Money\":0,");
          std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child's files remain in the folder, and a leftover copy would make the next input find
    // two where it expects one.
    fs::remove_all(folder);
  }
}

TEST_F(DataManagerTest, AManagerFailingAtStartUpDoesNotWipeTheSave) {
  const std::string fixture = Fixture("PlayerData.json");
  WriteSave(fixture);
  // Added before the first use of the data, so that it runs as part of loading. Its failure is
  // logged like a load error but must not be handled like one: the text was readable, so nothing
  // is set aside or recreated.
  DataManager::AddLoadedListener([] { throw std::runtime_error("task manager broke"); });
  EXPECT_EQ(Data().PlayDay, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "InitPlayerData: Message:task manager broke"));
  EXPECT_FALSE(log.Contains("CreatePlayerData"));
  EXPECT_TRUE(CorruptCopies().empty());
  EXPECT_EQ(SaveText(), fixture);
}

// The manager starts afresh, but the text the player had stays in the save beside it.
TEST_F(DataManagerTest, AnUnreadableRecordIsKeptAsideAndTheRestLoads) {
  // Records are JSON text held inside strings, so one can be broken while the document around it
  // still parses. The distant NextDayTime keeps a day change from altering PlayDay.
  WriteSave(R"({"PlayDay":3,"NextDayTime":9999999999999,"CoreData":{"LevelManager":"{oops",)"
            R"("RawnessDataManager":"{\"m_LevelID\":5}"}})");
  EXPECT_EQ(LevelManager::Instance().Data()->m_LevelID, 1) << "a fresh record";
  EXPECT_EQ(RawnessDataManager::Instance().Data()->m_LevelID, 5);
  EXPECT_EQ(Data().PlayDay, 3);
  DataManager::Instance().SaveData();
  // Three entries are expected: the fresh LevelManager record, the RawnessDataManager record, and
  // the old text added at the end under a new key.
  const CoreDataTable& core = Data().CoreData;
  ASSERT_EQ(core.Count(), 3u);
  EXPECT_TRUE(core.Entries()[2].first.starts_with("LevelManager.unreadable-"));
  EXPECT_EQ(core.Entries()[2].second, "{oops");
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "CoreData \"LevelManager\": the record cannot be read"));
}

TEST_F(DataManagerTest, AnInterruptedWriteLeavesThePreviousFile) {
  const std::string fixture = Fixture("PlayerData.json");
  WriteSave(fixture);
  Data().PlayDay = 40;
  // Only one rename fails, so the second SaveData goes through and writes the 40 still held in
  // memory.
  engine::Files::FailNextRenameForTesting();
  DataManager::Instance().SaveData();
  EXPECT_EQ(SaveText(), fixture);
  // The reason travels with the save's own line, so a support log shows why it failed.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "FileWrite Error: Input/output error"));
  DataManager::Instance().SaveData();
  EXPECT_NE(SaveText().find("\"PlayDay\":40"), std::string::npos);
}

TEST_F(DataManagerTest, AThrowingSaveCallbackKeepsItsRecordAndTheRestIsWritten) {
  WriteSave(Fixture("PlayerData.json"));
  LevelManager& levels = LevelManager::Instance();
  RawnessDataManager& rawness = RawnessDataManager::Instance();
  // Memory now says 13 while the loaded text says 12. As this manager's callback throws, the file
  // must keep the 12, and the 77 of the other manager must still arrive.
  levels.Data()->m_LevelID = 13;
  rawness.Data()->m_LevelID = 77;
  levels.failSave = true;
  DataManager::Instance().SaveData();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "level record broken"));

  PlayerData written;
  std::string error;
  ASSERT_TRUE(PlayerData::FromText(SaveText(), written, error));
  EXPECT_EQ(*written.CoreData.Find("LevelManager"),
            R"({"m_LevelID":12,"m_HasEntityCount":7,"m_HasExperience":84.0,"m_RedPacketCount":9})");
  EXPECT_NE(written.CoreData.Find("RawnessDataManager")->find("\"m_LevelID\":77"),
            std::string::npos);
  EXPECT_EQ(written.CoreData.Entries().front().first, "LoginManager") << "keys keep their order";
}

TEST_F(DataManagerTest, EveryLoopTriggerWritesTheSave) {
  int saves = 0;
  EventAction<> counter([&saves] { ++saves; });
  DataManager::Instance().RegisterSave(counter);
  // The repeat has to be dropped, or each trigger would count twice. The event bus differs here,
  // as it runs duplicates.
  DataManager::Instance().RegisterSave(counter);
  engine::World& world = engine::World::Get();
  LoopController& loop = LoopManager::Instance().Controller();
  world.Update();  // the loop object starts with its first frame
  struct Trigger {
    const char* name;
    std::function<void()> raise;
    int saves;
  };
  // The order matters: disable leaves the loop switched off, and destroy comes last because it
  // ends the loop object.
  const Trigger triggers[] = {
      {"pause", [&] { world.ApplicationPause(true); }, 1},
      {"resume", [&] { world.ApplicationPause(false); }, 1},
      {"focus", [&] { world.ApplicationFocus(true); }, 1},
      {"blur", [&] { world.ApplicationFocus(false); }, 1},
      {"quit", [&] { world.ApplicationQuit(); }, 1},
      {"disable", [&] { loop.SetEnabled(false); }, 1},
      {"destroy",
       [&] {
         // Enabled again so that destruction passes through disable as well as destroy; each saves
         // once, which makes 2. The counter is cleared afterwards so that only the destruction is
         // counted.
         loop.SetEnabled(true);
         saves = 0;
         world.Destroy(loop.Owner());
         world.FlushDestroyed();
       },
       2},
  };
  for (const Trigger& t : triggers) {
    SCOPED_TRACE(t.name);
    // Deleted before each trigger, so the file's presence afterwards proves that this trigger
    // wrote it.
    FileUtils::DeleteFile(SavePath());
    saves = 0;
    t.raise();
    EXPECT_EQ(saves, t.saves) << "one registration of the same callback";
    EXPECT_TRUE(engine::Files::Exists(SavePath()));
  }
}

TEST(ConstValue, TheBackendAddressIsASettingEndingInASlash) {
  LogCapture log;
  EXPECT_TRUE(ConstValue::SetHostHttpServer("http://127.0.0.1:9100"));
  EXPECT_EQ(ConstValue::Host_Http_Server, "http://127.0.0.1:9100/");
  EXPECT_TRUE(ConstValue::SetHostHttpServer("https://api.example.com/game/"));
  EXPECT_EQ(ConstValue::Host_Http_Server, "https://api.example.com/game/");
  // Refused are an empty text, a missing scheme, a scheme other than http or https, and a missing
  // host. The address accepted earlier stays in force after each.
  for (const char* bad : {"", "127.0.0.1:9100", "ftp://host/", "http://"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ConstValue::SetHostHttpServer(bad));
    EXPECT_EQ(ConstValue::Host_Http_Server, "https://api.example.com/game/");
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "backend address"));
}
