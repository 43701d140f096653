/*
 * Singletons of both sorts are fetched repeatedly to show that one instance exists and that its
 * Init runs once. The plain sort is built on first use; the component sort first looks for one
 * already in the world and otherwise creates an object for it.
 */
#include <gtest/gtest.h>

#include "core/ComponentSingletion.h"
#include "core/Manager.h"
#include "core/Singletion.h"
#include "tests/support/Harness.h"

namespace {

class Counter : public Singletion<Counter> {
 public:
  int inits = 0;
  Counter* seenInInit = nullptr;

 protected:
  void Init() override {
    ++inits;
    // Works only because the instance is stored before Init is called.
    seenInInit = &Instance();  // must not create a second instance or recurse
  }
};

class Plain : public Manager<Plain> {};

class Placed : public ComponentSingletion<Placed> {
 public:
  int inits = 0;

 protected:
  void Init() override { ++inits; }
};

}  // namespace

TEST(Singletion, CreatesOnceStoresBeforeInit) {
  Counter& a = Counter::Instance();
  Counter& b = Counter::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.inits, 1);
  EXPECT_EQ(a.seenInInit, &a);
  EXPECT_EQ(&Plain::Instance(), &Plain::Instance());
}

TEST(ComponentSingletion, FindsAPlacedComponentAndCallsItsInit) {
  testing_support::HeadlessApp app;
  Placed& placed = engine::World::Get().CreateObject("scene object").AddComponent<Placed>();
  // The placed component is adopted, and Init runs on this first fetch; the second fetch leaves
  // the count at 1.
  EXPECT_EQ(&Placed::Instance(), &placed);
  EXPECT_EQ(placed.inits, 1);
  EXPECT_EQ(&Placed::Instance(), &placed);
  EXPECT_EQ(placed.inits, 1);
}

TEST(ComponentSingletion, CreatesItsObjectAtTheRootAndAgainAfterDestruction) {
  testing_support::HeadlessApp app;
  Placed& first = Placed::Instance();
  // A fixed prefix plus the type's full name, namespace included.
  EXPECT_EQ(first.Owner().Name(), "ComponentSingletion_(anonymous namespace)::Placed");
  EXPECT_EQ(first.Owner().Parent(), nullptr);
  EXPECT_EQ(first.inits, 1);
  engine::World::Get().Destroy(first.Owner());
  app.Frames(1);
  Placed& second = Placed::Instance();
  // The count belongs to the new component, so 1 means that its own Init ran.
  EXPECT_EQ(second.inits, 1);
  EXPECT_EQ(engine::World::Get().FindComponent<Placed>(), &second);
}
