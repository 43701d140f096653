/*
 * Objects, lists and string builders are taken from pools and given back, to pin down what is
 * reused, what is counted and what is logged on misuse. Reuse is proved by comparing raw addresses
 * noted before a release, since releasing moves the handle away. The FIFO queue is tested in the
 * same spirit: its capacity must not change while old slots are reused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FifoQueue.h"
#include "core/ListPool.h"
#include "core/ObjectPool.h"
#include "core/StringPool.h"
#include "tests/support/Harness.h"

namespace {

constexpr const char* kAlreadyReleased =
    "Internal error. Trying to destroy object that is already released to pool.";

struct Item {
  int value = 0;
};

TEST(ObjectPool, ReusesTheLastReleasedAndCountsAndRunsHooks) {
  // The get hook runs for new and reused objects alike: three gets give 3, though only two items
  // are ever built.
  int gets = 0, releases = 0;
  ObjectPool<Item> pool([&](Item&) { ++gets; },
                        [&](Item& i) {
                          ++releases;
                          i.value = 0;
                        });
  auto a = pool.Get();
  auto b = pool.Get();
  Item* first = a.get();
  a->value = 5;
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countActive(), 2);
  pool.Release(std::move(a));
  EXPECT_EQ(pool.countInactive(), 1);
  auto again = pool.Get();
  // The item released last is handed out again, so countAll stays at 2.
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(again->value, 0) << "the release hook ran";
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(gets, 3);
  EXPECT_EQ(releases, 1);
}

TEST(ObjectPool, ASecondReleaseIsLoggedAndKeepsOneEntry) {
  testing_support::LogCapture log;
  ObjectPool<Item> pool;
  auto a = pool.Get();
  pool.Release(std::move(a));
  // The handle is already moved from here, so the pool has nothing to add: it logs the error and
  // the idle count stays 1.
  pool.Release(std::move(a));  // NOLINT(bugprone-use-after-move): what a double release looks like
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kAlreadyReleased));
  EXPECT_EQ(pool.countInactive(), 1);
  auto x = pool.Get();
  auto y = pool.Get();
  EXPECT_NE(x.get(), y.get()) << "never handed out twice";
}

TEST(ListPool, HandsOutEmptiedListsThatKeepTheirStorage) {
  auto list = ListPool<int>::Get();
  list->assign({1, 2, 3});
  const int* storage = list->data();
  ListPool<int>::Release(std::move(list));
  auto again = ListPool<int>::Get();
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 3u);
  // Release empties the list without freeing its buffer, so the next user can fill three elements
  // without an allocation.
  EXPECT_EQ(again->data(), storage);
  ListPool<int>::Release(std::move(again));
}

TEST(StringPool, ConcatAndFormat) {
  testing_support::LogCapture log;
  EXPECT_EQ(StringPool::Concat("红包", "x2"), "红包x2");
  EXPECT_EQ(StringPool::Concat("a", "b", "c"), "abc");
  EXPECT_EQ(StringPool::Format("{0} of {1}, {0}", 3, "ten"), "3 of ten, 3");
  // Index 1 has no argument, so the pattern is returned unformatted and an error is logged.
  EXPECT_EQ(StringPool::Format("{0} and {1}", 1), "{0} and {1}")
      << "a bad pattern comes back as is";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "StringPool: bad format"));
}

TEST(StringPool, WarnsOnceBuildersPileUpButGoesOn) {
  testing_support::LogCapture log;
  std::vector<std::unique_ptr<std::string>> held;
  // One short of the limit logs nothing; the next builder reaches it, logs the error and is still
  // usable.
  for (int i = 0; i < StringPool::MaxCount - 1; ++i) held.push_back(StringPool::GetStringBuilder());
  EXPECT_FALSE(log.Contains("Pool count reach to MaxCount."));
  held.push_back(StringPool::GetStringBuilder());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pool count reach to MaxCount."));
  *held.back() = "still works";
  EXPECT_EQ(StringPool::Concat("x", "y"), "xy");
  // The pool is reached through static calls and so outlives this test; builders kept back would
  // count against later users.
  for (auto& b : held) StringPool::Release(std::move(b));
}

TEST(FifoQueue, KeepsOrderAndStopsGrowingAtTheMostEverQueued) {
  FifoQueue<int> queue;
  queue.reserve(4);
  const size_t capacity = queue.capacity();
  int next = 0, expected = 0;
  // Up to four queued at once, round and round: the slots taken in front are reused.
  for (int round = 0; round < 50; ++round) {
    while (queue.size() < 4) queue.push_back(next++);
    // Takes one, two or three in turn, so the front moves on by uneven steps and the refills land
    // on different slots.
    for (int i = 0; i < 1 + round % 3; ++i) {
      ASSERT_EQ(queue.front(), expected++);
      queue.pop_front();
    }
  }
  EXPECT_EQ(queue.capacity(), capacity);
  while (!queue.empty()) {
    EXPECT_EQ(queue.front(), expected++);
    queue.pop_front();
  }
  // As many values came out as went in, so none was lost or repeated.
  EXPECT_EQ(expected, next);
}

}  // namespace
