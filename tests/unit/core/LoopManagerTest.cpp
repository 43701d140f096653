/*
 * Callbacks registered on the loop manager push strings into a trace, and the trace shows which of
 * them ran and in what order. Advancing a headless app raises the per-frame listeners, while
 * pause, focus and shutdown are raised by hand. Routines are judged by counters they increment and
 * by the frame number at which a wait ends. The app is created before the manager is used, and the
 * trace is cleared between steps so that an expectation sees only the latest raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LoopManager.h"
#include "core/WaitForHelper.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

namespace {

// The trace is borrowed, so it must outlive the listener. Callbacks are bound as object plus
// method, which lets several listeners share one method and still be told apart.
struct Listener {
  std::vector<std::string>* trace;
  std::string name;
  void Call() { trace->push_back(name); }
  void Flag(bool b) { trace->push_back(name + (b ? ":true" : ":false")); }
};

}  // namespace

TEST(LoopManager, RaisesListenersInOrderAndRemovesByIdentity) {
  testing_support::HeadlessApp app;
  std::vector<std::string> trace;
  Listener a{&trace, "a"}, b{&trace, "b"};
  LoopManager& loop = LoopManager::Instance();
  loop.AddUpdateListener({&a, &Listener::Call});
  loop.AddUpdateListener({&b, &Listener::Call});
  // The same callback may be registered twice and then runs twice per raise.
  loop.AddUpdateListener({&a, &Listener::Call});
  app.Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));
  trace.clear();
  // The list goes from a, b, a to a, b. Had the first match been taken, the trace would read b, a.
  loop.RemoveUpdateListener({&a, &Listener::Call});  // a fresh callback equal to the added ones
  loop.RemoveUpdateListener(EventAction<>([] {}));   // never added: nothing changes
  app.Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}))
      << "one removal takes the last registration";
}

// In frame 1 the remover drops the adder, which still takes its turn and adds late; late must
// wait. In frame 2 the adder is gone and late runs.
TEST(LoopManager, ARaiseRunsTheListenersPresentWhenItBegan) {
  testing_support::HeadlessApp app;
  std::vector<std::string> trace;
  LoopManager& loop = LoopManager::Instance();
  Listener late{&trace, "late"};
  EventAction<> adder([&] {
    trace.push_back("adder");
    loop.AddUpdateListener({&late, &Listener::Call});
  });
  EventAction<> remover;
  remover = EventAction<>([&] {
    trace.push_back("remover");
    loop.RemoveUpdateListener(adder);
  });
  // The remover has to be registered first, so that the removal happens before the adder's turn.
  loop.AddUpdateListener(remover);
  loop.AddUpdateListener(adder);
  app.Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"remover", "adder"}));
  trace.clear();
  app.Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"remover", "late"}));
}

TEST(LoopManager, ApplicationHooksAndRemoveAllKeepsGui) {
  testing_support::HeadlessApp app;
  std::vector<std::string> trace;
  Listener l{&trace, "x"};
  LoopManager& loop = LoopManager::Instance();
  loop.AddOnApplicationPauseListener({&l, &Listener::Flag});
  loop.AddOnApplicationFocusListener({&l, &Listener::Flag});
  app.Frames(1);
  app.App().RaisePause(true);
  app.App().RaiseFocus(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"x:true", "x:false"}));
  trace.clear();

  Listener gui{&trace, "gui"}, update{&trace, "update"}, quit{&trace, "quit"};
  loop.AddOnGUIListener({&gui, &Listener::Call});
  loop.AddUpdateListener({&update, &Listener::Call});
  loop.AddOnApplicationQuitListener({&quit, &Listener::Call});
  // This also drops the pause listener from the first half, so the later RaisePause(false) adds no
  // "x:false".
  loop.RemoveAll();
  app.Frames(1);
  app.App().RaisePause(false);
  app.App().Shutdown();
  EXPECT_EQ(trace, (std::vector<std::string>{"gui"}));
}

TEST(LoopManager, QuitDisableAndDestroyRunAtShutdown) {
  testing_support::HeadlessApp app;
  std::vector<std::string> trace;
  Listener quit{&trace, "quit"}, disable{&trace, "disable"}, destroy{&trace, "destroy"};
  LoopManager& loop = LoopManager::Instance();
  loop.AddOnApplicationQuitListener({&quit, &Listener::Call});
  loop.AddOnDisableListener({&disable, &Listener::Call});
  loop.AddOnDestroyListener({&destroy, &Listener::Call});
  app.Frames(2);
  app.App().Shutdown();
  EXPECT_EQ(trace, (std::vector<std::string>{"quit", "disable", "destroy"}));
}

TEST(LoopManager, RoutinesByHandleAndByName) {
  testing_support::HeadlessApp app(15);
  LoopManager& loop = LoopManager::Instance();
  int ticks = 0, lastValue = 0;
  // Without captures, the routine holds its counter as a reference parameter. A capture would live
  // in the lambda object, not in the coroutine, and could dangle after a suspension.
  auto counter = [](int& t) -> engine::Routine {
    for (;;) {
      ++t;
      co_await engine::Wait::NextFrame();
    }
  };
  loop.RegisterRoutine("Count", [&](const std::any& v) -> engine::Routine {
    lastValue = v.has_value() ? std::any_cast<int>(v) : -1;
    return counter(ticks);
  });
  loop.StartRoutine("Count", std::any(7));
  // Checked before a frame has passed: the registered factory runs inside StartRoutine and gets
  // the value handed to it.
  EXPECT_EQ(lastValue, 7);
  app.Frames(3);
  loop.StopRoutine("Count");
  app.Frames(3);
  EXPECT_EQ(ticks, 3);

  // By the routine object: the kept object names its running routine.
  int kept = 0, other = 0;
  engine::Routine routine = counter(kept);
  loop.StartRoutine(routine);
  loop.StartRoutine(counter(other));
  app.Frames(2);
  loop.StopRoutine(routine);
  // Snapshots, so that the checks rest on the change after the stop and not on how many ticks came
  // before it.
  const int keptAtStop = kept, otherAtStop = other;
  app.Frames(2);
  EXPECT_GT(keptAtStop, 1) << "it ran";
  EXPECT_EQ(kept, keptAtStop) << "stopped";
  EXPECT_EQ(other, otherAtStop + 2) << "another routine runs on";

  int64_t resumed = -1;
  auto waiter = [](int64_t& out) -> engine::Routine {
    co_await WaitForHelper::Instance().GetWaitForSecond(1.0f);
    out = engine::Time::FrameCount();
  };
  int64_t start = engine::Time::FrameCount();
  engine::RoutineHandle h = loop.StartRoutine(waiter(resumed));
  // With 15 given to the app, one second lasts 15 frames. The sixteenth makes sure the routine has
  // ended before its handle is stopped.
  app.Frames(16);
  EXPECT_EQ(resumed, start + 15);
  loop.StopRoutine(h);  // already finished: harmless

  testing_support::LogCapture log;
  // An unregistered name gives a handle that tests false, and the name is logged.
  EXPECT_FALSE(loop.StartRoutine("Nope"));
  EXPECT_TRUE(log.Contains("Nope"));
}
