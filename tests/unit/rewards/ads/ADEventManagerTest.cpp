// The first-day milestone reports: which ads, levels, withdrawals and tasks send which "_cust"
// event, each once, and only inside the 24-hour window.
#include <string>
#include <vector>

#include "core/TimeUtils.h"
#include "data/DataManager.h"
#include "game/LevelManager.h"
#include "rewards/ads/ADEventManager.h"
#include "rewards/tasks/TaskManager.h"
#include "tests/unit/rewards/RewardsFixture.h"

using rewards_test::RewardsFixture;

namespace {

class ADEventTest : public RewardsFixture {
 protected:
  // The events reported so far, in order (SDKManager.ADTracking logs each before the call).
  std::vector<std::string> Sent() const {
    // The event name is whatever follows this mark, up to the end of the line. The fixture's
    // capture lasts for the whole test, so each call returns the full list since the start, not
    // just the newest events.
    const std::string mark = "网盟自定义事件:";
    std::vector<std::string> sent;
    for (const auto& [level, line] : log.Lines())
      if (auto at = line.find(mark); at != std::string::npos)
        sent.push_back(line.substr(at + mark.size()));
    return sent;
  }
  static void Watch(int count, int64_t adID) {
    // Goes straight to the event manager, so no video is requested through ADManager and its daily
    // cap plays no part.
    for (int i = 0; i < count; ++i) ADEventManager::Instance().OnADWatched(adID);
  }
  static void PassLevel() {
    LevelManager& levels = LevelManager::Instance();
    // Counts off whatever the current level still has, so the helper works for a level of any
    // size.
    levels.IncrementEntity(levels.CurrentLevel().RemainingEntityCount());
    levels.EnterNextLevel();
    // OnLevelEntered takes no level number, so it is called only after the move to the new level.
    ADEventManager::Instance().OnLevelEntered();
  }
};

using Events = std::vector<std::string>;

}  // namespace

// Prices: 7002 is 120, 7003 is 45, an id without a row 30.
TEST_F(ADEventTest, WatchedAdsReportByCountAndAveragePrice) {
  struct Case {
    int64_t adID;
    int ads;
    Events sent;
  };
  // One id per case keeps the average equal to its price: five ads of 7002 give 600 / 5 = 120.
  // _cust1 and _cust3 also come at 45 and 30, so they depend on the count alone; _cust4 to _cust7
  // stay away there even after 15 or 20 ads, held back by price. _cust6 leads its lists because
  // the fifth ad already sends it.
  const std::vector<Case> cases = {
      {7002, 4, {}},
      {7002, 5, {"_cust6"}},
      {7002, 10, {"_cust6", "_cust1", "_cust4", "_cust5"}},
      {7002, 20, {"_cust6", "_cust1", "_cust4", "_cust5", "_cust3", "_cust7"}},
      {7003, 15, {"_cust1", "_cust3"}},
      {555, 20, {"_cust1", "_cust3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adID << " x" << c.ads);
    // Each case runs in a child process, so ads counted for one case cannot add to the next. The
    // captured log lives in the child's memory, so the comparison is made there and only the exit
    // code comes back.
    EXPECT_EXIT(
        {
          Watch(c.ads, c.adID);
          std::_Exit(Sent() == c.sent ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST_F(ADEventTest, TheWindowIsTheDayAfterTheFirstSetUpAndIsSaved) {
  const int64_t before = TimeUtils::NowMilliseconds();
  ADEventData& data = ADEventManager::Instance().Data();
  // The set-up time lies between the two clock readings, so the deadline is bracketed rather than
  // matched: readings of 1000 and 1005 allow 1000 to 1005 plus the window.
  EXPECT_GE(data.NextCheckTime, before + ADEventManager::kWindowMilliseconds);
  EXPECT_LE(data.NextCheckTime, TimeUtils::NowMilliseconds() + ADEventManager::kWindowMilliseconds);
  EXPECT_EQ(data.m_EventMap.Count(), 10u);
  Watch(1, 7001);
  DataManager::Instance().SaveData();
  const std::string saved = *DataManager::Instance().PlayerData().CoreData.Find("ADEventManager");
  // The comparison stops at NextCheckTime because its value changes with the clock. Being plain
  // text, it also fixes the order of the keys.
  EXPECT_TRUE(saved.starts_with(R"({"m_ADList":[{"ID":7001,"Price":80}],"WithdrawCount":0,)"
                                R"("IsFinish":false,"NextCheckTime":)"))
      << saved;
  // Sorting by name would put _cust10 straight after _cust1, so finding _cust2 there proves the
  // order.
  EXPECT_NE(saved.find(R"("m_EventMap":{"_cust1":{"ConditionList":[{"ADEventType":0,"Value":10}],)"
                       R"("IsFinish":false},"_cust2")"),
            std::string::npos)
      << "events in registration order";
}

TEST_F(ADEventTest, AStartAfterTheWindowClosesItAndLaterAdsReportNothing) {
  const int64_t past = TimeUtils::NowMilliseconds() - 60 * 60 * 1000;
  // The record is JSON text inside a JSON string, hence the escaped quotes. Its _cust1 needs a
  // single ad, so an open window would report it at once. The save must be written before the
  // manager is first used.
  WriteSave(
      R"({"ADEventManager":"{\"m_ADList\":[{\"ID\":7002,\"Price\":120}],)"
      R"(\"IsFinish\":false,\"NextCheckTime\":)" +
      std::to_string(past) +
      R"(,\"m_EventMap\":{\"_cust1\":{\"ConditionList\":[{\"ADEventType\":0,\"Value\":1}]}}}"})");
  ADEventData& data = ADEventManager::Instance().Data();
  EXPECT_TRUE(data.IsFinish);
  EXPECT_TRUE(data.m_ADList.empty());
  Watch(12, 7002);
  PassLevel();
  EXPECT_EQ(Sent(), Events{});
  EXPECT_TRUE(data.m_ADList.empty()) << "a closed window keeps no ads";
}

TEST_F(ADEventTest, LevelsWithdrawalsAndTheFirstDaysTasksReportTheirEvents) {
  PassLevel();  // into level 2
  EXPECT_EQ(Sent(), Events{"_cust9"});
  PassLevel();  // level 10
  EXPECT_EQ(Sent(), Events{"_cust9"}) << "_cust10 needs a level above 10";
  PassLevel();  // level 11
  EXPECT_EQ(Sent(), (Events{"_cust9", "_cust10"}));
  ADEventManager& events = ADEventManager::Instance();
  // Two confirmations stop exactly at the limit: 2 > 2 is false, and only the third makes it true.
  events.OnWithdrawConfirmed();
  events.OnWithdrawConfirmed();
  EXPECT_EQ(Sent().size(), 2u);
  events.OnWithdrawConfirmed();
  EXPECT_EQ(Sent().back(), "_cust8") << "more than two withdrawals";
  events.OnTaskRewardCollected();
  EXPECT_EQ(Sent().size(), 3u) << "the first day's tasks are not all done";
  TaskManager::Instance().IncreaseTaskProgress(TaskType::WatchVideo, 3);
  TaskManager::Instance().IncreaseTaskProgress(TaskType::PassLevel, 1);
  // The second call, and the level and withdrawal after it, meet conditions that were already
  // reported, so the list must not grow again.
  events.OnTaskRewardCollected();
  events.OnTaskRewardCollected();
  PassLevel();
  events.OnWithdrawConfirmed();
  EXPECT_EQ(Sent(), (Events{"_cust9", "_cust10", "_cust8", "_cust2"})) << "each event once";
}

// A saved event without conditions, or a damaged record: skipped or kept aside, never fatal.
TEST_F(ADEventTest, AnEventWithoutConditionsIsSkippedAndAnUnreadableRecordReportsNothing) {
  const std::string next = std::to_string(TimeUtils::NowMilliseconds() + 3600000);
  // The child loads the first save, which leaves this process free to load the second one with
  // managers not yet in use.
  EXPECT_EXIT(
      {
        WriteSave(R"({"ADEventManager":"{\"NextCheckTime\":)" + next +
                  R"(,\"m_EventMap\":{\"_cust1\":{\"ConditionList\":[]},)"
                  R"(\"_cust9\":{\"ConditionList\":[{\"ADEventType\":4,\"Value\":1}]}}}"})");
        PassLevel();
        Watch(1, 7001);
        std::_Exit(Sent() == Events{"_cust9"} &&
                           log.Contains(engine::LogLevel::Warning, "_cust1 has no conditions")
                       ? 0
                       : 1);
      },
      testing::ExitedWithCode(0), "");
  // Here m_ADList is a number where a list belongs, which makes the whole record unreadable, while
  // the LoginManager record beside it is sound.
  WriteSave(R"({"ADEventManager":"{\"m_ADList\":5}","LoginManager":"{\"m_UserID\":8}"})");
  // An unreadable record counts as a finished window, so events cannot be sent a second time after
  // the history is lost.
  EXPECT_TRUE(ADEventManager::Instance().Data().IsFinish);
  Watch(10, 7002);
  PassLevel();
  EXPECT_EQ(Sent(), Events{});
  DataManager::Instance().SaveData();
  const CoreDataTable& core = DataManager::Instance().PlayerData().CoreData;
  EXPECT_EQ(*core.Find("LoginManager"), R"({"m_UserID":8})");
  ASSERT_EQ(core.Count(), 4u) << "ADEventManager, LoginManager, the kept text, LevelManager";
  // Entries keep the order in which they were added: the two saved keys hold places 0 and 1, so
  // the kept text is at 2.
  EXPECT_TRUE(core.Entries()[2].first.starts_with("ADEventManager.unreadable-"));
}
