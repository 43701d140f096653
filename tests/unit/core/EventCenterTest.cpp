/*
 * Exercises the event bus through its singleton: listeners go in under a key, a raise carries
 * typed arguments, and recorded values show who ran and in what order. Receiver collects what it
 * is given in one vector, so a single comparison checks both the calls and their sequence, while
 * SceneListener counts in a static that outlives the object. The expected counts hold only if each
 * test begins with an empty bus, because several tests leave listeners registered under keys that
 * others use.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "tests/support/Harness.h"

namespace {

enum class Protocol { Four = 4, Five = 5 };

// Each handler leaves its own trace in the shared vector: Money adds both arguments, Ints only its
// first, None a -1. Money(5, 6) followed by Ints(1, 2) therefore reads 5, 6, 1.
struct Receiver {
  std::vector<int64_t> got;
  void Money(int64_t red, int64_t gold) { got.insert(got.end(), {red, gold}); }
  void Ints(int a, int) { got.push_back(a); }
  void None() { got.push_back(-1); }
};

// A listener that lives in the scene; its calls are counted outside it, so the count can be
// read after it is gone.
struct SceneListener : engine::Component {
  // Not reset anywhere, so the total of 1 expected below presumes a single run of that test per
  // process.
  static inline int calls = 0;
  void Hit() { ++calls; }
};

}  // namespace

// A key that declares no payload (the backend's protocol ids) takes any listener; a raise
// reaches only those of its exact argument types. (A declared key refuses the others when the
// game is compiled: tests/unit/core/compile_fail/.)
TEST(EventCenter, AnUndeclaredKeyDispatchesOnlyToTheExactSignature) {
  EventCenter& bus = EventCenter::Instance();
  Receiver r;
  bus.RegisterEvent(Protocol::Five, EventAction<int64_t, int64_t>(&r, &Receiver::Money));
  bus.RegisterEvent(Protocol::Five, EventAction<int, int>(&r, &Receiver::Ints));
  // The braces make both arguments int64_t. Plain 5 and 6 would be ints and would go to the Ints
  // listener.
  bus.TriggerEvent(Protocol::Five, int64_t{5}, int64_t{6});
  bus.TriggerEvent(Protocol::Five, 1, 2);
  bus.TriggerEvent(Protocol::Five);  // nobody takes no arguments: nothing happens
  bus.TriggerEvent(Protocol::Four);  // nobody registered
  EXPECT_EQ(r.got, (std::vector<int64_t>{5, 6, 1}));
}

TEST(EventCenter, ADeclaredEventReachesItsListenersWithItsPayload) {
  EventCenter& bus = EventCenter::Instance();
  Receiver r;
  bus.RegisterEvent(EventType::RefreshCurrency,
                    EventAction<int64_t, int64_t>(&r, &Receiver::Money));
  // A const variable beside a temporary: the raise has to drop const and reference before it
  // matches the listener's int64_t.
  const int64_t red = 7;
  bus.TriggerEvent(EventType::RefreshCurrency, red, int64_t{8});
  bus.TriggerEvent(EventType::StageClear);  // nobody registered
  EXPECT_EQ(r.got, (std::vector<int64_t>{7, 8}));
  EXPECT_EQ(bus.EventCount(EventType::RefreshCurrency), 1);
}

TEST(EventCenter, KeysOfTwoEnumerationsAreIndependentAndCountDoesNotCreate) {
  EventCenter& bus = EventCenter::Instance();
  Receiver r;
  // Asked twice, since a count that made an entry for the key might show it only on the second
  // call.
  EXPECT_EQ(bus.EventCount(EventType::RefreshSavingPot), 0);
  EXPECT_EQ(bus.EventCount(EventType::RefreshSavingPot), 0);
  bus.RegisterEvent(Protocol::Four, EventAction<>(&r, &Receiver::None));
  EXPECT_EQ(bus.EventCount(EventType::RefreshSavingPot), 0);
  EXPECT_EQ(bus.EventCount(Protocol::Four), 1);
  bus.TriggerEvent(EventType::RefreshSavingPot, int64_t{1}, int64_t{2});
  EXPECT_TRUE(r.got.empty());
}

TEST(EventCenter, DuplicateRegistrationsRunTwiceAndOneRemoveTakesBoth) {
  EventCenter& bus = EventCenter::Instance();
  testing_support::LogCapture log;
  Receiver r;
  EventAction<> a(&r, &Receiver::None);
  bus.RegisterEvent(EventType::GameOver, a);
  bus.RegisterEvent(EventType::GameOver, a);
  bus.TriggerEvent(EventType::GameOver);
  EXPECT_EQ(r.got.size(), 2u);
  // The removal gets a freshly built action instead of a, which works because actions bound to the
  // same object and method compare equal. One call takes the count from 2 to 0.
  bus.RemoveEvent(EventType::GameOver, EventAction<>(&r, &Receiver::None));
  EXPECT_EQ(bus.EventCount(EventType::GameOver), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(EventCenter, AFailingListenerIsLoggedAndTheNextRuns) {
  EventCenter& bus = EventCenter::Instance();
  testing_support::LogCapture log;
  Receiver r;
  // Registered first, so its exception comes before Receiver's turn and the one recorded entry
  // proves that the raise went on.
  bus.RegisterEvent(EventType::StageClear,
                    EventAction<>([] { throw std::runtime_error("listener broke"); }));
  bus.RegisterEvent(EventType::StageClear, EventAction<>(&r, &Receiver::None));
  bus.TriggerEvent(EventType::StageClear);
  EXPECT_EQ(r.got.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "listener broke"));
}

TEST(EventCenter, AListenerThrowingANonStandardExceptionIsLoggedAndTheNextRuns) {
  EventCenter& bus = EventCenter::Instance();
  testing_support::LogCapture log;
  Receiver r;
  // An int is not a std::exception, so a handler for that type alone would let it escape the
  // raise. It carries no message to search for, hence the count of log lines.
  bus.RegisterEvent(EventType::GameOver, EventAction<>([] { throw 42; }));
  bus.RegisterEvent(EventType::GameOver, EventAction<>(&r, &Receiver::None));
  bus.TriggerEvent(EventType::GameOver);
  EXPECT_EQ(r.got.size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 1);
}

// The listener's object is freed, not merely disabled: under ASan a call through the old
// `this` is a use after free.
TEST(EventCenter, AMethodOfADestroyedSceneObjectIsSkipped) {
  EventCenter& bus = EventCenter::Instance();
  engine::World& world = engine::World::Get();
  engine::SceneObject& object = world.CreateObject("listener");
  SceneListener& listener = object.AddComponent<SceneListener>();
  const EventAction<> hit(&listener, &SceneListener::Hit);
  bus.RegisterEvent(EventType::StageClear, hit);
  bus.TriggerEvent(EventType::StageClear);
  world.Destroy(object);
  // Flushed at once, so the object is already gone, not waiting for the end of a frame, when the
  // second raise comes.
  world.FlushDestroyed();
  bus.TriggerEvent(EventType::StageClear);
  EXPECT_EQ(SceneListener::calls, 1);
  // A new listener built in its place is its own callback, not the old one's.
  SceneListener& next = world.CreateObject("next").AddComponent<SceneListener>();
  // The allocator may hand the new component the freed address, so equality cannot rest on address
  // and method alone.
  EXPECT_FALSE(EventAction<>(&next, &SceneListener::Hit) == hit);
  bus.RemoveEvent(EventType::StageClear, hit);
  EXPECT_EQ(bus.EventCount(EventType::StageClear), 0);
}

TEST(EventCenter, ChangingTheListDuringARaiseAbortsIt) {
  EventCenter& bus = EventCenter::Instance();
  Receiver r;
  // Declared before it is assigned because the lambda refers to it: by the time the lambda runs,
  // self holds the finished action and can remove itself.
  EventAction<> self;
  self = EventAction<>([&] { bus.RemoveEvent(EventType::StageClear, self); });
  bus.RegisterEvent(EventType::StageClear, self);
  bus.RegisterEvent(EventType::StageClear, EventAction<>(&r, &Receiver::None));
  // The removal itself takes effect, leaving one of the two registrations, but the raise stops
  // there. Unlike a listener's own exception, which is logged, this one reaches the caller.
  try {
    bus.TriggerEvent(EventType::StageClear);
    FAIL() << "expected the raise to abort";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "不能在Foreach中对集合数据进行修改");
  }
  EXPECT_TRUE(r.got.empty()) << "the remaining callbacks are not called";
  EXPECT_EQ(bus.EventCount(EventType::StageClear), 1);
}

TEST(EventCenter, IterationVisitsInBothOrders) {
  EventCenter& bus = EventCenter::Instance();
  Receiver r;
  bus.RegisterEvent(Protocol::Four, EventAction<int, int>(&r, &Receiver::Ints));
  bus.RegisterEvent(Protocol::Four, EventAction<>(&r, &Receiver::None));
  std::vector<int> order;
  // The index is the position in the list, not a step counter: this pass adds 0, 1 and the
  // inverted one adds 1, 0.
  EventCenterExtension::Foreach(
      Protocol::Four,
      EventCenter::IndexedVisitor([&](int i, const AnyEventAction&) { order.push_back(i); }));
  EventCenterExtension::InvertedForeach(
      Protocol::Four, EventCenter::IndexedVisitor([&](int i, const AnyEventAction& c) {
        order.push_back(i);
        // As gives null for an entry of other argument types, so None is passed over and only
        // entry 0 is invoked; Ints then keeps the first 9.
        if (const auto* a = c.As<int, int>()) a->Invoke(9, 9);
      }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(r.got, (std::vector<int64_t>{9}));
  bus.RemoveEvents(Protocol::Four);
  EXPECT_EQ(bus.EventCount(Protocol::Four), 0);
}
