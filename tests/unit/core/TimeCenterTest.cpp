/*
 * Timed tasks are scheduled on the time center and carried forward by simulated frames, and the
 * tests check in which frame their callbacks run. A task gathers scaled time until it reaches its
 * target, then uses up one of its runs and either starts over or is removed. Many cases deal with
 * changes made from inside a running callback, such as removing its own task, removing another or
 * adding a new one. The rest cover queries, id reuse and the delay helpers built on top. Ids and
 * counts start from a fresh time center.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TimeCenter.h"
#include "core/Utils.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "tests/support/Harness.h"
#include "tests/unit/core/Frames.h"

// Sets the id that the next task will try to take, so that the wrap can be reached without
// billions of additions.
struct TimeCenterProbe {
  static void SetNextID(int id) { TimeCenter::Instance().m_TimeID = id; }
};

namespace {

// Four frames make one second, which the frame numbers in these tests rest on.
constexpr double kDt = 0.25;  // exact in binary, so accumulated times compare exactly

// The first run comes in frame target / (kDt * timeSpeed * timeScale): for OneShot 2 / 0.25 = 8,
// for DoubleSpeed 2 / 0.5 = 4.
struct TimerCase {
  const char* name;
  float target;
  // Zero and negative counts still give one run.
  int loopCount;
  float timeSpeed;
  float timeScale;
  int frames;
  std::vector<int> runFrames;  // 1-based frames in which the callback ran
  // Whether the task is still known to the time center after the last frame.
  bool liveAfter;
};

// GoogleTest finds this by argument dependent lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const TimerCase& c, std::ostream* os) {
  *os << c.name;
}

class TimerTable : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerTable, RunsOnTheFramesItsTargetIsReached) {
  const TimerCase& c = GetParam();
  // Frame passes unscaled seconds, so 0.5 makes a frame worth 0.125 s, and 0 stops the tasks
  // altogether.
  engine::Time::SetTimeScale(c.timeScale);
  std::vector<int> runs;
  // Declared outside the loop because the callback captures it by reference and records its value
  // at the time of the run.
  int frame = 0;
  int id = TimeCenter::Instance().AddTimeEvent(
      c.target, EventAction<>([&] { runs.push_back(frame); }), c.loopCount, c.timeSpeed);
  for (frame = 1; frame <= c.frames; ++frame) coresvc::Frame(kDt);
  EXPECT_EQ(runs, c.runFrames);
  EXPECT_EQ(TimeCenter::Instance().HasTask(id), c.liveAfter);
}

// A target of 0 is reached at once, yet gives one run per frame and not all three in the first.
// The paused case gathers no time in 20 frames, so its task is neither run nor removed.
INSTANTIATE_TEST_SUITE_P(
    TimeCenter, TimerTable,
    testing::Values(TimerCase{"OneShot", 2, 1, 1, 1, 12, {8}, false},
                    TimerCase{"RepeatThree", 1, 3, 1, 1, 16, {4, 8, 12}, false},
                    TimerCase{"CountZeroRunsOnce", 1, 0, 1, 1, 12, {4}, false},
                    TimerCase{"NegativeCountRunsOnce", 1, -1, 1, 1, 12, {4}, false},
                    TimerCase{"EndlessCount", 0.5f, INT_MAX, 1, 1, 7, {2, 4, 6}, true},
                    TimerCase{"ZeroTargetOncePerFrame", 0, 3, 1, 1, 5, {1, 2, 3}, false},
                    TimerCase{"DoubleSpeed", 2, 1, 2, 1, 8, {4}, false},
                    TimerCase{"HalfTimeScale", 1, 1, 1, 0.5f, 12, {8}, false},
                    TimerCase{"PausedByTimeScale", 0.25f, 1, 1, 0, 20, {}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TimeCenter, LoopCountIsDecreasedBeforeEachRun) {
  TimeCenter& center = TimeCenter::Instance();
  std::vector<int> seen;
  int id = 0;
  // The callback reads id by reference, since its value is known only after AddTimeEvent returns.
  id = center.AddTimeEvent(1, EventAction<>([&] { seen.push_back(center.GetLoopCount(id)); }), 3);
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(center.GetLoopCount(id), 2);
  for (int i = 0; i < 8; ++i) coresvc::Frame(kDt);
  // The last entry is 0 and not the -1 of a missing task, so the task still exists during its
  // final run.
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

TEST(TimeCenter, AccelerationChangesOnlyThatTask) {
  TimeCenter& center = TimeCenter::Instance();
  std::vector<std::string> trace;
  int fast = center.AddTimeEvent(2, EventAction<>([&] { trace.push_back("fast"); }));
  center.AddTimeEvent(2, EventAction<>([&] { trace.push_back("slow"); }));
  EXPECT_TRUE(center.TimeAcceleration(fast, 2));
  // The fast task gathers 0.5 s per frame and reaches 2 in frame 4; the other needs until frame 8.
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"fast"}));
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"fast", "slow"}));
}

TEST(TimeCenter, ACallbackMayRemoveItsOwnTaskAndScheduleAnother) {
  TimeCenter& center = TimeCenter::Instance();
  std::vector<std::string> trace;
  int self = 0;
  // The capture lives on the heap: reading it after the removal proves the running callback
  // was not destroyed under itself.
  self =
      center.AddTimeEvent(1, EventAction<>([&, tag = std::string(64, 'x')] {
                            // Four runs would still be left here, so the single "xxxx" shows that
                            // the removal wins over the count.
                            center.RemoveTimeEvent(self);
                            center.AddTimeEvent(1, EventAction<>([&] { trace.push_back("next"); }));
                            trace.push_back(tag.substr(0, 4));
                          }),
                          5);
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"xxxx"}));
  EXPECT_FALSE(center.HasTask(self));
  // The task added in frame 4 is due in frame 8, well within these frames.
  for (int i = 0; i < 8; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"xxxx", "next"}))
      << "the removed task never runs again";
}

TEST(TimeCenter, RemovalByCallbackFromInsideThatCallback) {
  TimeCenter& center = TimeCenter::Instance();
  int runs = 0;
  // Declared empty first, so that the lambda can capture the variable and find the finished
  // callback in it when it runs.
  EventAction<> callback;
  callback = EventAction<>([&] {
    ++runs;
    EXPECT_TRUE(center.RemoveTimeEvent(callback));
  });
  int id = center.AddTimeEvent(1, callback, 3);
  // Three runs would fit into 12 frames; the removal in the first leaves runs at 1.
  for (int i = 0; i < 12; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(center.HasTask(id));
}

TEST(TimeCenter, RemovalByCallbackTakesThatTaskNotAnotherBindingOfTheSameMethod) {
  struct Counter {
    int runs = 0;
    void Hit() { ++runs; }
  } counter;
  TimeCenter& center = TimeCenter::Instance();
  const EventAction<> first(&counter, &Counter::Hit);
  const EventAction<> second(&counter, &Counter::Hit);  // equal to first, but another task's
  int firstID = center.AddTimeEvent(1, first);
  int secondID = center.AddTimeEvent(1, second);
  // The match is by the callback's own identity, not by equality of object and method. With
  // equality, the second call below would wrongly take the other task.
  EXPECT_TRUE(center.RemoveTimeEvent(first));
  EXPECT_FALSE(center.HasTask(firstID));
  EXPECT_TRUE(center.HasTask(secondID));
  EXPECT_FALSE(center.RemoveTimeEvent(first)) << "its task is gone";
  // The counter is a local of this test, so no task bound to it may stay behind.
  center.RemoveTimeEvent(secondID);  // it calls the counter on this stack
}

TEST(TimeCenter, ATaskRemovedEarlierInTheFrameDoesNotRunNorLendsItsSlot) {
  TimeCenter& center = TimeCenter::Instance();
  std::vector<std::string> trace;
  // Filled in after the first task is added; the callback reads it only in frame 4, when it is
  // set.
  int second = 0;
  center.AddTimeEvent(1, EventAction<>([&] {
                        trace.push_back("first");
                        center.RemoveTimeEvent(second);
                        // Takes the record just freed by the removal; it must start its own wait,
                        // not run now.
                        center.AddTimeEvent(1, EventAction<>([&] { trace.push_back("third"); }));
                      }));
  second = center.AddTimeEvent(1, EventAction<>([&] { trace.push_back("second"); }));
  // Both tasks are due in frame 4. The first removes the second before its turn, and "third"
  // starts its wait there, which makes it due in frame 8.
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "third"}));
}

TEST(TimeCenter, AFailingCallbackIsLoggedAndTheOthersRun) {
  testing_support::LogCapture log;
  TimeCenter& center = TimeCenter::Instance();
  int fine = 0;
  // Two runs, so that the task is still there to be asked for its count after the first has
  // thrown.
  int failing = center.AddTimeEvent(1, EventAction<>([] { throw std::runtime_error("boom"); }), 2);
  center.AddTimeEvent(1, EventAction<>([&] { ++fine; }));
  for (int i = 0; i < 4; ++i) coresvc::Frame(kDt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TimeCenter Error: boom"));
  EXPECT_EQ(fine, 1);
  // The count falls before the callback is called, so an exception cannot keep it at 2.
  EXPECT_EQ(center.GetLoopCount(failing), 1) << "the failed run still counts";
}

TEST(TimeCenter, ATaskWithoutCallbackKeepsWaitingWithItsCount) {
  TimeCenter& center = TimeCenter::Instance();
  int keeps = center.AddTimeEvent(1, {}, 2);
  int spent = center.AddTimeEvent(1, {}, 0);
  for (int i = 0; i < 10; ++i) coresvc::Frame(kDt);
  EXPECT_TRUE(center.HasTask(keeps));
  EXPECT_EQ(center.GetLoopCount(keeps), 2);
  // The target of 1 is reached in frames 4 and 8, and the time starts over without using up the
  // count. Frames 9 and 10 then add 2 * 0.25 = 0.5.
  EXPECT_EQ(center.GetCurrentTime(keeps), 0.5f) << "restarted at frame 8";
  // With a count of 0 there is nothing left to wait for, and the task is dropped.
  EXPECT_FALSE(center.HasTask(spent));
}

TEST(TimeCenter, QueriesOfAMissingTask) {
  testing_support::LogCapture log;
  TimeCenter& center = TimeCenter::Instance();
  struct Query {
    const char* name;
    // Returns double so that float, int and bool answers fit in one table; false becomes 0.
    std::function<double()> ask;
    double missing;
    bool warns;
  };
  const std::vector<Query> queries = {
      {"GetCurrentTime", [&] { return center.GetCurrentTime(77); }, -1, true},
      {"GetTargetTime", [&] { return center.GetTargetTime(77); }, -1, true},
      {"GetLoopCount", [&] { return center.GetLoopCount(77); }, -1, false},
      {"GetRemainingTime", [&] { return center.GetRemainingTime(77); }, -1, false},
      {"GetRemainingTimeToInt", [&] { return center.GetRemainingTimeToInt(77); }, -1, false},
      {"TimeAcceleration", [&] { return center.TimeAcceleration(77, 2); }, 0, true},
      {"AddCurrentTime", [&] { return center.AddCurrentTime(77, 1); }, 0, true},
      {"AddTargetTime", [&] { return center.AddTargetTime(77, 1); }, 0, false},
      {"RemoveTimeEvent", [&] { return center.RemoveTimeEvent(77); }, 0, false},
  };
  for (const Query& q : queries) {
    // Contains searches the whole capture, so a warning from an earlier query would match as well.
    // The line count shows that this query added one.
    size_t before = log.Lines().size();
    EXPECT_EQ(q.ask(), q.missing) << q.name;
    bool warned = log.Lines().size() > before &&
                  log.Contains(engine::LogLevel::Warning, "没有该时间任务: 77");
    EXPECT_EQ(warned, q.warns) << q.name;
  }
}

TEST(TimeCenter, RemainingTimeAndItsRounding) {
  TimeCenter& center = TimeCenter::Instance();
  int a = center.AddTimeEvent(2.5f, {});
  int b = center.AddTimeEvent(3.5f, {});
  // 2.5 gives 2 and 3.5 gives 4; rounding halves up would give 3 and 4.
  EXPECT_EQ(center.GetRemainingTimeToInt(a), 2) << "halves to even";
  EXPECT_EQ(center.GetRemainingTimeToInt(b), 4);
  EXPECT_TRUE(center.AddCurrentTime(a, 1));
  EXPECT_TRUE(center.AddTargetTime(a, 0.25f));
  // The target is now 2.5 + 0.25 = 2.75 and the elapsed time 1, which leaves 1.75. All of these
  // are exact in binary.
  EXPECT_EQ(center.GetRemainingTime(a), 1.75f);
  EXPECT_EQ(center.GetTargetTime(a), 2.75f);
}

TEST(TimeCenter, IdsWrapAroundAndSkipAnIdStillLive) {
  testing_support::LogCapture log;
  TimeCenter& center = TimeCenter::Instance();
  int old = 0;
  int first = center.AddTimeEvent(100, EventAction<>([&] { ++old; }));
  // The wrap check below needs a live task on id 1.
  ASSERT_EQ(first, 1);
  TimeCenterProbe::SetNextID(INT_MAX - 1);
  EXPECT_EQ(center.AddTimeEvent(100, {}), INT_MAX - 1);
  EXPECT_FALSE(log.Contains("错误"));
  // INT_MAX itself is not handed out: the error is logged, counting restarts at 1, and the live
  // task there pushes the result to 2.
  int wrapped = center.AddTimeEvent(1, {});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "错误"));
  EXPECT_EQ(wrapped, 2) << "1 is still live";
  // Brings the old task to its target, so the next frame runs it if its record is intact.
  EXPECT_TRUE(center.AddCurrentTime(first, 100));
  coresvc::Frame(kDt);
  EXPECT_EQ(old, 1) << "the old task kept its own callback";
}

TEST(TimeCenter, DelayIsAOneShotAndCancelRemovesIt) {
  std::vector<std::string> trace;
  // The null owner ties the delay to no object, so it ends only by running or by being cancelled.
  int kept = Utils::Delay(nullptr, 1, EventAction<>([&] { trace.push_back("kept"); }));
  int cancelled = Utils::Delay(nullptr, 1, EventAction<>([&] { trace.push_back("cancelled"); }));
  Utils::CancelDelay(nullptr, cancelled);
  for (int i = 0; i < 12; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(TimeCenter::Instance().HasTask(kept));
}

TEST(TimeCenter, ADelayOwnedByASceneObjectIsDroppedWhenTheOwnerIsDestroyed) {
  struct Owner : engine::Component {};
  engine::World& world = engine::World::Get();
  Owner& kept = world.CreateObject("kept").AddComponent<Owner>();
  engine::SceneObject& goneObject = world.CreateObject("gone");
  Owner& gone = goneObject.AddComponent<Owner>();
  std::vector<std::string> trace;
  Utils::Delay(&kept, 1, EventAction<>([&] { trace.push_back("kept"); }));
  Utils::Delay(&gone, 1, EventAction<>([&] { trace.push_back("gone"); }));
  // Destroyed before the first frame, while both delays are due in frame 4. The owner is flushed
  // long before then, and six frames are enough to see which callback runs.
  world.Destroy(goneObject);
  for (int i = 0; i < 6; ++i) coresvc::Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"kept"}));
}

}  // namespace
