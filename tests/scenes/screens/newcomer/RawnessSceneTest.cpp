// The newcomer page in the real game against the reference backend: the day tabs, a task
// claimed, the newcomer gift taken once.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "engine/scene/World.h"
#include "rewards/tasks/TaskManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/newcomer/RawnessDataManager.h"
#include "screens/newcomer/RawnessPage.h"
#include "screens/newcomer/TaskRewardPanel.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "tests/scenes/screens/ScreensScene.h"
#include "tests/support/Harness.h"
#include "ui/UIManager.h"

using screens_test::ScreensScene;

namespace {

constexpr int64_t kDay = 24LL * 60 * 60 * 1000;

engine::RectTransform& RectOf(const engine::Component& c) {
  return *c.Owner().GetComponent<engine::RectTransform>();
}

RawnessPage& OpenPage(ScreensScene& scene) {
  MainMenuPage* menu = UIManager::Instance().GetScript<MainMenuPage>();
  scene.Tap(RectOf(*menu->View().m_GiftBagButton));
  auto* page = UIManager::Instance().GetScript<RawnessPage>();
  EXPECT_TRUE(page && UIManager::Instance().IsOpen<RawnessPage>());
  return *page;
}

int OpenTabs(const RawnessPage& page) {
  int open = 0;
  for (size_t i = 0; i < 7; ++i) open += page.Tab(i)->Toggle()->interactable ? 1 : 0;
  return open;
}

}  // namespace

TEST(RawnessScene, OnTheFirstDayOnlyTheFirstTabOpensAndAClaimedTaskFillsTheBar) {
  ScreensScene scene;
  scene.Login();  // an account made now
  RawnessPage& page = OpenPage(scene);
  EXPECT_EQ(OpenTabs(page), 1);
  ASSERT_EQ(page.TaskList().size(), 3u);  // the first day's tasks
  // A locked tab takes no tap: the first day stays selected.
  scene.Tap(RectOf(*page.Tab(2)));
  EXPECT_EQ(page.TaskList().size(), 3u);

  // One spin of the turntable finishes the first day's raffle task.
  TaskManager::Instance().IncreaseTaskProgress(TaskType::Raffle, 1);
  TaskItem* raffle = nullptr;
  for (const auto& row : page.TaskList())
    if (row->TaskData()->TaskType() == TaskType::Raffle) raffle = row.Get();
  ASSERT_NE(raffle, nullptr);
  ASSERT_TRUE(raffle->GetButton()->Owner().ActiveSelf());
  scene.Tap(RectOf(*raffle->GetButton()));
  ASSERT_TRUE(UIManager::Instance().IsOpen<TaskRewardPanel>());
  EXPECT_TRUE(raffle->IsGetFlag()->Owner().ActiveSelf());
  EXPECT_FALSE(raffle->GetButton()->Owner().ActiveSelf());
  EXPECT_EQ(RawnessDataManager::Instance().CurrentProgress(), 5);
  UIManager::Instance().ClosePanel<TaskRewardPanel>();
  scene.Seconds(0.5);
  const engine::Text* label =
      page.Owner().GetTransform().Find("Card/Progress/Label")->Owner().GetComponent<engine::Text>();
  EXPECT_EQ(label->text, "5/100");

  // The gift is granted once: the second press is refused by the backend.
  const int64_t gold = ConstValue::Gold;
  scene.Tap(RectOf(*page.DefaultRewardButton()));
  ASSERT_TRUE(scene.Until([&] { return ConstValue::Gold > gold; }));
  EXPECT_TRUE(ConstValue::IsGetRawnessReward);
  EXPECT_TRUE(page.IsGetFlag()->Owner().ActiveSelf());
  EXPECT_TRUE(UIManager::Instance().IsOpen<WarmPromptPanel>());
  UIManager::Instance().GetScript<WarmPromptPanel>()->Close();
  scene.Seconds(0.5);
  const int64_t granted = ConstValue::Gold;
  testing_support::LogCapture log;
  scene.Tap(RectOf(*page.DefaultRewardButton()));
  scene.Seconds(1);
  EXPECT_EQ(ConstValue::Gold, granted);
}

TEST(RawnessScene, OnTheThirdDayTheFirstThreeTabsOpen) {
  ScreensScene scene(0.25f, false);
  ConstValue::CreateTime = TimeUtils::NowMilliseconds() - 2 * kDay;
  RawnessPage& page = OpenPage(scene);
  EXPECT_EQ(OpenTabs(page), 3);
  scene.Tap(RectOf(*page.Tab(2)));
  ASSERT_FALSE(page.TaskList().empty());
  for (const auto& row : page.TaskList()) EXPECT_EQ(row->TaskData()->Config()->Day, 3);

  // A task counted past its target shows the target: "(1/1)", not "(4/1)".
  TaskManager::Instance().IncreaseTaskProgress(TaskType::Raffle, 4);
  scene.Tap(RectOf(*page.Tab(0)));
  const TaskItem* raffle = nullptr;
  for (const auto& row : page.TaskList())
    if (row->TaskData()->TaskType() == TaskType::Raffle) raffle = row.Get();
  ASSERT_NE(raffle, nullptr);
  const int32_t target = raffle->TaskData()->Config()->Value;
  EXPECT_GT(raffle->TaskData()->Value(), target);
  EXPECT_EQ(raffle->ConditionLabel()->text,
            fmt::format("{} ({}/{})", raffle->TaskData()->Config()->TaskName, target, target));
}

// The task reward panel's close calls back into the page that opened it. When the page is
// destroyed first, the callback must be skipped, not run on the freed page (under ASan a use
// after free).
TEST(RawnessScene, APageDestroyedWhileItsRewardPanelIsOpenIsNotCalledBack) {
  ScreensScene scene(0.25f, false);
  RawnessPage& page = OpenPage(scene);
  TaskManager::Instance().IncreaseTaskProgress(TaskType::Raffle, 1);
  TaskItem* raffle = nullptr;
  for (const auto& row : page.TaskList())
    if (row->TaskData()->TaskType() == TaskType::Raffle) raffle = row.Get();
  ASSERT_NE(raffle, nullptr);
  scene.Tap(RectOf(*raffle->GetButton()));
  ASSERT_TRUE(UIManager::Instance().IsOpen<TaskRewardPanel>());

  const engine::Ref<RawnessPage> weak(&page);
  engine::World::Get().Destroy(page.Owner());
  scene.Seconds(0.1);
  ASSERT_FALSE(weak);
  UIManager::Instance().ClosePanel<TaskRewardPanel>();
  scene.Seconds(0.5);
  EXPECT_FALSE(UIManager::Instance().IsOpen<TaskRewardPanel>());
}
