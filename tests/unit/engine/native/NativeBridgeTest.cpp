/*
 * Checks calls in both directions across the native layer: CallStatic finds a registered method by
 * class and method name and hands back a value or an error, while a call on a listener is queued
 * and runs only when answers are delivered in a later frame. Each test gets its own registration
 * of the test class, whose methods write into the fixture's notes. Tests of listeners must
 * therefore move time on before delivering, either through a headless app's frames or with
 * Time::Advance followed by NativeAnswers::Deliver.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/native/NativeAnswers.h"
#include "engine/native/NativeClass.h"
#include "engine/native/NativeRegistry.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"

namespace {

constexpr const char* kClass = "test.native.Main";

// Echo(s) -> s, Sum(a, b) -> a + b, Note(s, i) records, Fail() raises, Ask(listener, s) answers
// the listener's Got(s) and records the listener's interface.
engine::NativeMethods TestClass(std::vector<std::string>* notes) {
  engine::NativeMethods m;
  m.Add("Echo", [](std::string s) { return s; });
  m.Add("Sum", [](int32_t a, int32_t b) { return a + b; });
  // The lambda keeps a bare pointer to the fixture's vector, so the class must be unregistered
  // before that vector goes; TearDown runs before the fixture's members are destroyed.
  m.Add("Note",
        [notes](std::string s, int32_t i) { notes->push_back(s + "/" + std::to_string(i)); });
  m.Add("Fail", []() -> void { throw std::runtime_error("layer refused"); });
  m.Add("Ask", [notes](engine::NativeListenerRef listener, std::string s) {
    // Recorded during the call itself, unlike Got on the next line, which waits in the queue.
    // Notes can therefore be checked before any frame has run.
    notes->push_back(listener.Interface());
    listener.Call("Got", s);
  });
  return m;
}

class NativeBridge : public ::testing::Test {
 protected:
  void SetUp() override { engine::NativeRegistry::Register(kClass, TestClass(&notes)); }
  void TearDown() override { engine::NativeRegistry::Unregister(kClass); }
  // Built with the fixture, before SetUp registers the class, so the tests rely on a handle being
  // valid to make before its class exists.
  engine::NativeClass main{kClass};
  std::vector<std::string> notes;
};

// Boom(s) fails with a value that is no std::exception; Got(s) records.
class ThrowingListener : public engine::NativeListener {
 public:
  ThrowingListener() : engine::NativeListener("test.Throwing") {
    // An int slips past a handler for std::exception and carries no text, which is why the log is
    // expected to say "unknown error".
    AddMethod("Boom", [](std::string) { throw 42; });
    AddMethod("Got", [this](std::string s) { got.push_back(s); });
  }
  std::vector<std::string> got;
};

}  // namespace

TEST_F(NativeBridge, StaticCallsReachTheMethodByNameWithTheirArgumentsAndResults) {
  // Text outside ASCII, passed as a literal, must come back with its bytes unchanged.
  auto echo = main.CallStatic<std::string>("Echo", "红包");
  auto sum = main.CallStatic<int32_t>("Sum", int32_t(40), int32_t(2));
  auto note = main.CallStatic("Note", std::string("x"), int32_t(-7));
  EXPECT_TRUE(echo.Ok() && sum.Ok() && note.Ok()) << echo.error << sum.error << note.error;
  EXPECT_EQ(echo.value, "红包");
  EXPECT_EQ(sum.value, 42);
  EXPECT_EQ(notes, std::vector<std::string>{"x/-7"});
}

TEST_F(NativeBridge, FailedCallsComeBackAsErrorsNamingClassMethodAndReason) {
  struct Case {
    const char* what;
    std::function<std::string()> call;
    const char* expected;
  };
  // Each call is a closure returning just the error text, so calls with different result types fit
  // in one table. Arguments are counted from 1: Sum(1, "2") has a good first argument and is
  // refused for argument 2.
  const std::vector<Case> cases = {
      {"unknown class",
       [] { return engine::NativeClass("no.such.Class").CallStatic("Echo", "a").error; },
       "no.such.Class.Echo: no such native class"},
      {"unknown method", [&] { return main.CallStatic("Nope").error; },
       "test.native.Main.Nope: no such native method"},
      {"argument count", [&] { return main.CallStatic("Echo").error; },
       "Echo: takes 1 arguments, got 0"},
      {"argument kind", [&] { return main.CallStatic("Sum", int32_t(1), "2").error; },
       "Sum: argument 2 is a string, expected an int"},
      {"raised by the method", [&] { return main.CallStatic("Fail").error; },
       "Fail: layer refused"},
      {"result kind", [&] { return main.CallStatic<int32_t>("Echo", "a").error; },
       "Echo: returned a string, expected an int"},
      {"no result", [&] { return main.CallStatic<std::string>("Note", "a", int32_t(1)).error; },
       "Note: returned nothing, expected a string"},
  };
  // Expected texts are matched as substrings, so most cases leave out the class prefix. The second
  // c.call() runs only when the expectation fails, to print the actual error.
  for (const Case& c : cases)
    EXPECT_NE(c.call().find(c.expected), std::string::npos) << c.what << ": " << c.call();
}

TEST_F(NativeBridge, ListenerCallsArriveOnTheMainThreadInALaterFrameInOrder) {
  testing_support::HeadlessApp app;
  // From here the app's frames deliver the answers, so this test never calls Deliver itself.
  engine::NativeAnswers::AttachTo(app.App());
  native_test::RecordingListener listener("test.native.Listener", {"Got"});
  const int64_t asked = engine::Time::FrameCount();
  ASSERT_TRUE(main.CallStatic("Ask", listener, "one").Ok());
  ASSERT_TRUE(main.CallStatic("Ask", listener, "two").Ok());
  EXPECT_EQ(notes, (std::vector<std::string>{"test.native.Listener", "test.native.Listener"}));
  app.Frames(1);  // the frame of the calls: nothing yet
  EXPECT_TRUE(listener.deliveries.empty());
  app.Frames(1);
  ASSERT_EQ(listener.deliveries.size(), 2u);
  EXPECT_EQ(listener.deliveries[0].call, "Got(one)");
  EXPECT_EQ(listener.deliveries[1].call, "Got(two)");
  for (const auto& d : listener.deliveries) {
    EXPECT_GT(d.frame, asked);
    EXPECT_EQ(d.thread, std::this_thread::get_id());
  }
}

TEST_F(NativeBridge, ACallMadeWhileAnswersAreDeliveredWaitsForTheNextFrame) {
  struct Chained : native_test::RecordingListener {
    explicit Chained(engine::NativeClass& main) : RecordingListener("test.Chained", {}) {
      AddMethod("Got", [this, &main](std::string s) {
        Record("Got", {s});
        // Only the first answer asks again; without this test each answer would queue another
        // without end.
        if (s == "first") main.CallStatic("Ask", *this, "second");
      });
    }
  } listener(main);
  main.CallStatic("Ask", listener, "first");
  engine::Time::Advance(0.1);
  engine::NativeAnswers::Deliver();
  ASSERT_EQ(listener.deliveries.size(), 1u);
  // The second Ask ran inside Deliver and was queued in the current frame, so it stays pending
  // until time advances.
  EXPECT_EQ(engine::NativeAnswers::Pending(), 1u);
  engine::NativeAnswers::Deliver();  // same frame: still waiting
  EXPECT_EQ(listener.deliveries.size(), 1u);
  engine::Time::Advance(0.1);
  engine::NativeAnswers::Deliver();
  ASSERT_EQ(listener.deliveries.size(), 2u);
  EXPECT_EQ(listener.deliveries[1].call, "Got(second)");
  EXPECT_GT(listener.deliveries[1].frame, listener.deliveries[0].frame);
}

TEST_F(NativeBridge, BadListenerCallsAreLoggedAndCallsToAGoneListenerAreDropped) {
  testing_support::LogCapture log;
  auto listener = std::make_unique<native_test::RecordingListener>("test.Gone",
                                                                   std::vector<std::string>{"Got"});
  engine::NativeListenerRef ref = listener->Ref();
  // Of these three calls only the last fits Got(string); the unknown method and the int argument
  // leave errors in the log and no delivery.
  ref.Call("Missing", "x");
  ref.Call("Got", int32_t(3));
  ref.Call("Got", "late");
  engine::Time::Advance(0.1);
  engine::NativeAnswers::Deliver();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "listener test.Gone has no method Missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "test.Gone.Got: argument 1 is an int, expected a string"));
  EXPECT_EQ(listener->deliveries.size(), 1u);
  listener.reset();
  EXPECT_TRUE(ref.Expired());
  // The reference outlives its listener, and calling through it is allowed: delivery drops the
  // answer with a warning and leaves nothing pending.
  ref.Call("Got", "after");
  engine::Time::Advance(0.1);
  engine::NativeAnswers::Deliver();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "answer Got dropped, its listener is gone"));
  EXPECT_EQ(engine::NativeAnswers::Pending(), 0u);
}

TEST_F(NativeBridge, AnAnswerWhoseListenerThrowsAnythingIsLoggedAndTheNextArrives) {
  testing_support::LogCapture log;
  ThrowingListener listener;
  engine::NativeListenerRef ref = listener.Ref();
  // Boom is queued ahead of Got on purpose: Got arriving shows that the throw did not end the
  // delivery loop.
  ref.Call("Boom", "x");
  ref.Call("Got", "after");
  engine::Time::Advance(0.1);
  engine::NativeAnswers::Deliver();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "test.Throwing.Boom: unknown error"));
  EXPECT_EQ(listener.got, std::vector<std::string>{"after"});
}
