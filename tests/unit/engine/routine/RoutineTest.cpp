/*
 * Drives coroutines through a headless app one frame at a time and checks in which frame they
 * resume. A routine is started on a host component, runs at once up to its first wait, and is
 * resumed by the frame loop from then on. Results come back through references to the test's
 * locals, so those must outlive the routine. The later tests cover the ways a routine ends: by
 * handle, with its host, or by an exception.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/routine/Routines.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

struct Host : Component {};

Routine WaitSeconds(double s, int64_t& resumedAt) {
  co_await Wait::Seconds(s);
  resumedAt = Time::FrameCount();
}

Routine Child(std::vector<int>& trace) {
  trace.push_back(1);
  co_await Wait::NextFrame();
  trace.push_back(2);
}

Routine Parent(std::vector<int>& trace) {
  trace.push_back(0);
  co_await Child(trace);
  trace.push_back(3);
  co_await Wait::EndOfFrame();
  trace.push_back(4);
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await Wait::NextFrame();
  }
}

}  // namespace

// A 1 s wait at 15 frames a second takes 15 steps of 1/15 s, so a routine started before frame 0
// resumes in frame 15, the last of the 16 run. At half speed the same wait needs 30 steps.
TEST(Routine, OneSecondAt15FpsResumesOnFrame15AndScaledWaitsFollowTimeScale) {
  testing_support::HeadlessApp app(15);
  Host& host = World::Get().CreateObject("host").AddComponent<Host>();
  int64_t scaled = -1, realtime = -1, slow = -1;
  Routines::Start(host, WaitSeconds(1.0, scaled));
  // The lambda takes its output as a parameter because a coroutine copies its parameters into its
  // own frame. A capture would live in the temporary lambda, which is gone before the first
  // resume.
  Routines::Start(host, [](int64_t& out) -> Routine {
    co_await Wait::SecondsRealtime(1.0);
    out = Time::FrameCount();
  }(realtime));
  app.Frames(16);
  EXPECT_EQ(scaled, 15);
  EXPECT_EQ(realtime, 15);

  Time::SetTimeScale(0.5f);
  int64_t start = Time::FrameCount();
  Routines::Start(host, WaitSeconds(1.0, slow));
  app.Frames(31);
  EXPECT_EQ(slow, start + 30);
  Time::SetTimeScale(1);
}

TEST(Routine, NestedRoutinesAndEndOfFrame) {
  testing_support::HeadlessApp app;
  Host& host = World::Get().CreateObject("host").AddComponent<Host>();
  std::vector<int> trace;
  RoutineHandle h = Routines::Start(host, Parent(trace));
  EXPECT_EQ(trace, (std::vector<int>{0, 1})) << "a start runs up to the first wait";
  app.Frames(1);
  EXPECT_EQ(trace, (std::vector<int>{0, 1})) << "parked in frame 0, so it waits for frame 1";
  // One frame carries the trace from 2 to 4: the child finishes, the parent goes on in the same
  // frame, and its end-of-frame wait is served before that frame is over.
  app.Frames(1);
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(Routines::IsRunning(h));
}

TEST(Routine, UntilPollsEachFrame) {
  testing_support::HeadlessApp app;
  Host& host = World::Get().CreateObject("host").AddComponent<Host>();
  bool flag = false, done = false;
  Routines::Start(host, [](bool& f, bool& d) -> Routine {
    co_await Wait::Until([&f] { return f; });
    d = true;
  }(flag, done));
  app.Frames(3);
  EXPECT_FALSE(done);
  flag = true;
  app.Frames(1);
  EXPECT_TRUE(done);
}

TEST(Routine, StopsByHandleAndWithItsComponent) {
  testing_support::HeadlessApp app;
  SceneObject& a = World::Get().CreateObject("a");
  SceneObject& b = World::Get().CreateObject("b");
  int ticksA = 0, ticksB = 0, ticksC = 0;
  RoutineHandle ha = Routines::Start(a.AddComponent<Host>(), Forever(ticksA));
  Routines::Start(b.AddComponent<Host>(), Forever(ticksB));
  Host& c = World::Get().CreateObject("c").AddComponent<Host>();
  Routines::Start(c, Forever(ticksC));
  app.Frames(2);
  Routines::Stop(ha);
  World::Get().Destroy(b);
  c.Owner().SetActive(false);
  app.Frames(3);
  // Two more frames with the object active again show that its routine is not revived: ticksC
  // stays at 2.
  c.Owner().SetActive(true);
  app.Frames(2);
  // Each ticked at its start and in frame 1 (frame 0's pass is the one they parked in).
  EXPECT_EQ(ticksA, 2);
  EXPECT_EQ(ticksB, 3) << "runs in the frame it is destroyed, then stops";
  EXPECT_EQ(ticksC, 2) << "deactivation stops it for good";
  EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST(Routine, AThrowingRoutineIsLoggedAndEnds) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  Host& host = World::Get().CreateObject("host").AddComponent<Host>();
  RoutineHandle h = Routines::Start(host, []() -> Routine {
    co_await Wait::NextFrame();
    throw std::runtime_error("bad reply");
  }());
  // The first frame is the one the routine parked in; the second resumes it into the throw.
  app.Frames(2);
  EXPECT_FALSE(Routines::IsRunning(h));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad reply"));
}
