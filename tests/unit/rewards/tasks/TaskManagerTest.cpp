// Tasks: progress from each of the four kinds of activity, states, the saved record across a
// restart, and what a save from another table or a damaged record turns into.
#include <map>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/DataManager.h"
#include "rewards/tasks/Mission.h"
#include "rewards/tasks/TaskAward.h"
#include "rewards/tasks/TaskCondition.h"
#include "rewards/tasks/TaskManager.h"
#include "tests/unit/rewards/RewardsFixture.h"

using rewards_test::RewardsFixture;

namespace {

// Each test feeds activity in through Progress, which hands a kind and an amount to the
// TaskManager singleton, and reads the outcome back through TaskOf. The fixture also listens for
// TaskIncrement and tallies the raises per task, so a test can tell how often a task was announced
// apart from how far it got. Tests about saved data write a record with WriteSave before they
// touch the manager, or save and call Restart.
class TaskTest : public RewardsFixture {
 protected:
  void SetUp() override {
    RewardsFixture::SetUp();
    EventCenter::Instance().RegisterEvent(
        EventType::TaskIncrement,
        EventAction<Task*>([this](Task* task) { ++raised[task->TaskID()]; }));
  }
  // Dereferences the result of GetTask, which is null when no task matches, so pass only ids that
  // have a row; the test for 999 calls GetTask itself.
  static Task& TaskOf(int id) {
    return *TaskManager::Instance().GetTask([id](const Task& t) { return t.TaskID() == id; });
  }
  static void Progress(TaskType type, int value) {
    TaskManager::Instance().IncreaseTaskProgress(type, value);
  }

  std::map<int, int> raised;  // task id → TaskIncrement raises
};

}  // namespace

TEST_F(TaskTest, EachActivityRaisesEveryTaskOfItsKindAndTheTargetFinishesIt) {
  EXPECT_EQ(TaskManager::Instance().Data()->m_TaskList.size(), 6u);
  // Three steps of 1 reach both video tasks: 101 finishes at 3, while 201 also holds 3 but needs
  // more. Each step raises each of them once, hence three raises.
  for (int i = 0; i < 3; ++i) Progress(TaskType::WatchVideo, 1);
  Progress(TaskType::PassLevel, 1);
  // One call carrying 2500 raises task 202 once: raises follow the calls, not the amount.
  Progress(TaskType::GetRedPacket, 2500);
  Progress(TaskType::Raffle, 1);
  struct Case {
    int id;
    int value;
    TaskState state;
    int raises;
  };
  const std::vector<Case> cases = {
      {101, 3, TaskState::Finished, 3}, {201, 3, TaskState::UnFinished, 3},
      {102, 1, TaskState::Finished, 1}, {202, 2500, TaskState::Finished, 1},
      {203, 1, TaskState::Finished, 1}, {301, 1, TaskState::Finished, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(TaskOf(c.id).Value(), c.value);
    EXPECT_EQ(TaskOf(c.id).TaskState(), c.state);
    EXPECT_EQ(raised[c.id], c.raises);
  }
  // The steps are held in the tasks' own values; the count per kind stays 0, as the null
  // m_TaskProgressMap in the saved record also shows.
  EXPECT_EQ(TaskManager::Instance().GetTaskProgress(TaskType::WatchVideo), 0);
}

TEST_F(TaskTest, ATargetOfZeroIsCompleteAtOnceAndACollectedTaskStaysCollected) {
  EXPECT_EQ(TaskOf(301).TaskState(), TaskState::Finished) << "target 0";
  Progress(TaskType::WatchVideo, 3);
  TaskOf(101).Get();
  // The value goes from 3 to 4, yet the state must not fall back from IsGet to Finished, or the
  // award could be collected again.
  Progress(TaskType::WatchVideo, 1);
  EXPECT_EQ(TaskOf(101).TaskState(), TaskState::IsGet);
  EXPECT_EQ(TaskOf(101).Value(), 4) << "a collected task keeps counting";
  Progress(TaskType::WatchVideo, -2);
  EXPECT_EQ(TaskOf(101).Value(), 4) << "progress never goes back";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused"));
}

TEST_F(TaskTest, ProgressAndStatesSurviveARestart) {
  // The body runs twice. The first process plays and saves, then Restart runs it again with
  // restarted set; that second run must only read, since further progress would change the values
  // it compares.
  if (restarted) {
    EXPECT_EQ(TaskOf(101).TaskState(), TaskState::IsGet);
    EXPECT_EQ(TaskOf(201).Value(), 5);
    EXPECT_EQ(TaskOf(202).Value(), 900);
    EXPECT_EQ(TaskOf(102).TaskState(), TaskState::UnFinished);
    return;
  }
  Progress(TaskType::WatchVideo, 5);
  Progress(TaskType::GetRedPacket, 900);
  TaskOf(101).Get();
  DataManager::Instance().SaveData();
  const std::string* saved = DataManager::Instance().PlayerData().CoreData.Find("TaskManager");
  ASSERT_NE(saved, nullptr);
  // Only the beginning is compared, up to the end of task 101: five views, and state 2 for the
  // collected task.
  EXPECT_TRUE(saved->starts_with(R"({"m_TaskProgressMap":null,"m_TaskList":[{"m_TaskID":101,)"
                                 R"("m_TaskType":1,"m_Value":5,"m_TaskState":2},)"))
      << *saved;
  EXPECT_TRUE(Restart()) << "the restarted process did not read the tasks back";
}

// A row that left the table: its task stays in the save untouched but takes no progress and is
// not handed to the screens; logged once.
TEST_F(TaskTest, ASavedTaskWithoutARowIsSkippedAndKept) {
  // The record is JSON text held as a string inside the save, hence the escaped quotes. Task 999
  // has the same kind as 101, so the views below would reach it if it were not skipped.
  WriteSave(R"({"TaskManager":"{\"m_TaskList\":[{\"m_TaskID\":101,\"m_TaskType\":1,)"
            R"(\"m_Value\":1,\"m_TaskState\":0},{\"m_TaskID\":999,\"m_TaskType\":1,)"
            R"(\"m_Value\":7,\"m_TaskState\":0}]}"})");
  Progress(TaskType::WatchVideo, 2);
  // The saved 1 plus 2 makes 3, the target of 101.
  EXPECT_EQ(TaskOf(101).TaskState(), TaskState::Finished);
  EXPECT_EQ(TaskManager::Instance().GetTask([](const Task& t) { return t.TaskID() == 999; }),
            nullptr);
  // The list keeps the saved order, so index 1 is task 999; taking the progress would have made it
  // 9.
  EXPECT_EQ(TaskManager::Instance().Data()->m_TaskList[1].Value(), 7);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "saved tasks 999 have no row"));
}

TEST_F(TaskTest, AnUnreadableRecordIsKeptAsideAndTheTasksStartAfresh) {
  // The record parses as JSON but has a number where the list belongs.
  WriteSave(R"({"TaskManager":"{\"m_TaskList\":7}","LevelManager":"{\"m_LevelID\":3}"})");
  EXPECT_EQ(TaskManager::Instance().Data()->m_TaskList.size(), 6u);
  DataManager::Instance().SaveData();
  const CoreDataTable& core = DataManager::Instance().PlayerData().CoreData;
  // The two saved records plus the copy set aside make three. The assertion must stop the test on
  // a smaller count, because index 2 is read next.
  ASSERT_EQ(core.Count(), 3u);
  EXPECT_TRUE(core.Entries()[2].first.starts_with("TaskManager.unreadable-"));
  EXPECT_EQ(core.Entries()[2].second, R"({"m_TaskList":7})");
  EXPECT_EQ(*core.Find("LevelManager"), R"({"m_LevelID":3})") << "the rest of the save is kept";
}

// The condition skeleton has no registered checks: a condition without its own stays unfinished.
TEST(TaskSkeleton, ConditionsWithoutARegisteredCheckStayUnfinished) {
  TaskCondition<int> condition(TaskType::PassLevel, 3);
  EXPECT_FALSE(condition.CheckCondition());
  EXPECT_TRUE(condition.CheckCondition([](int v) { return v == 3; }));
  TaskAward award(1, 2);
  award.Add(3);
  EXPECT_EQ(award.m_AwardCount, 5);
  // Owner overrides nothing, so this compiles only while IMissionable has no pure virtual methods.
  struct Owner : IMissionable {
  } owner;
  MissionManager<int> missions(owner);
  (void)missions;
}
