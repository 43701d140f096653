// The newcomer page's day count and saved progress, and the claimed task's pop-up text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <type_traits>

#include <unistd.h>

#include "core/TimeUtils.h"
#include "data/DataManager.h"
#include "engine/files/Files.h"
#include "screens/newcomer/HebdomadManager.h"
#include "screens/newcomer/RawnessDataManager.h"
#include "screens/newcomer/TaskRewardPanel.h"
#include "tests/support/Harness.h"

// The seven-day record and its manager are declared and hold nothing: the tabs need only the
// account's creation time.
static_assert(std::is_empty_v<HebdomadData> && std::is_empty_v<HebdomadManager>);

namespace {

int64_t Local(int month, int day, int hour, int minute) {
  return TimeUtils::ConvertTime(DateTime{2026, month, day, hour, minute, 0});
}

}  // namespace

// At UTC+8 the first eight hours of a local day are still the day before in UTC: the count
// must follow the player's calendar, and a creation time ahead of the device's clock must
// still open the first day.
TEST(Newcomer, DaysAreLocalCalendarDaysFromZero) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  struct Case {
    int64_t created, now;
    int days;
  } cases[] = {
      {Local(3, 9, 7, 30), Local(3, 9, 7, 40), 0},  // created and opened before 08:00
      {Local(3, 9, 0, 5), Local(3, 9, 23, 55), 0},  // the whole creation day
      {Local(3, 8, 23, 0), Local(3, 9, 7, 0), 1},   // past local midnight, not UTC's
      {Local(3, 9, 7, 30), Local(3, 11, 7, 0), 2},  // day three
      {Local(3, 9, 7, 40), Local(3, 9, 7, 30), 0},  // the backend's clock a little ahead
      {Local(3, 10, 9, 0), Local(3, 9, 7, 30), 0},  // a creation time in the future
  };
  for (const Case& c : cases)
    EXPECT_EQ(RawnessDataManager::DaysSinceCreation(c.created, c.now), c.days)
        << c.created << " " << c.now;
}

TEST(Newcomer, ProgressAndTheGiftFlagAreSavedAsTheirRecord) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("redslice-newcomer-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  engine::Files::SetDataFolder(folder.string());
  testing_support::HeadlessApp app;
  RawnessDataManager& manager = RawnessDataManager::Instance();
  EXPECT_EQ(manager.CurrentProgress(), 0);
  EXPECT_FALSE(manager.IsGet());
  manager.IncreaseValue(70);
  manager.IncreaseValue(50);  // no cap: the bar shows 120/100 full
  manager.GetDefaultReward();
  DataManager::Instance().SaveData();
  const std::string* text =
      DataManager::Instance().PlayerData().CoreData.Find("RawnessDataManager");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, R"({"IsGetDefaultReward":true,"Value":120})");
  std::filesystem::remove_all(folder);
}

TEST(Newcomer, AClaimedTaskShowsItsPointsInShortestForm) {
  EXPECT_EQ(TaskRewardPanel::RewardText(10), "进度+10");
  EXPECT_EQ(TaskRewardPanel::RewardText(2.5f), "进度+2.5");
}
