/*
 * Checks how a reply's totals reach the shared ConstValue amounts and which events they raise.
 * Heard turns three currency events into text, so one list compares kind, order and amounts. The
 * order number passed to Apply decides whether a reply still counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/Wallet.h"

namespace {

// The events one Apply raised, in order, with their amounts.
struct Heard {
  std::vector<std::string> events;
  Heard() {
    EventCenter& bus = EventCenter::Instance();
    Listen(bus, EventType::RefreshSavingPot, "pot");
    Listen(bus, EventType::RefreshCurrency, "refresh");
    Listen(bus, EventType::CurrencyIncrement, "increment");
  }
  template <class E>
  void Listen(EventCenter& bus, E event, std::string name) {
    bus.RegisterEvent(
        event, EventAction<int64_t, int64_t>([this, name](int64_t red, int64_t gold) {
          events.push_back(name + " " + std::to_string(red) + "/" + std::to_string(gold));
        }));
  }
};

}  // namespace

TEST(Wallet, AppliedTotalsAreWrittenAndTheirEventsRaisedOnce) {
  struct Case {
    Wallet::Totals totals;
    Wallet::Counters counters;
    std::vector<std::string> heard;
  };
  // Keep raises the pot event alone, Refresh adds its own event after it, and the Increment case,
  // which has no pot amounts, raises only increment.
  const std::vector<Case> cases = {
      {{100, 7, 30, 4}, Wallet::Counters::Keep, {"pot 30/4"}},
      {{200, 8, 31, 5}, Wallet::Counters::Refresh, {"pot 31/5", "refresh 200/8"}},
      {{300, 9, {}, {}}, Wallet::Counters::Increment, {"increment 300/9"}},
  };
  uint64_t order = 0;
  for (const Case& c : cases) {
    Heard heard;
    ASSERT_TRUE(Wallet::Apply(c.totals, ++order, c.counters));
    EXPECT_EQ(heard.events, c.heard) << "case " << order;
    EXPECT_EQ(ConstValue::RedPacket, c.totals.redPacket);
    EXPECT_EQ(ConstValue::Gold, c.totals.gold);
    // Drops the callbacks bound to this case's Heard before it goes out of scope and the next case
    // raises again.
    EventCenter::Instance().Clear();
  }
  EXPECT_EQ(ConstValue::SavingPot_RedPacket, 31) << "a reply without the pot keeps it";
}

TEST(Wallet, AnOlderReplyWritesAndRaisesNothing) {
  // Presumes that no higher order has been accepted earlier in this process.
  ASSERT_TRUE(Wallet::Apply({500, 50, 5, 5}, 2, Wallet::Counters::Refresh));
  // Created after the first Apply, so its list could only be filled by the older reply.
  Heard heard;
  EXPECT_FALSE(Wallet::Apply({400, 40, 4, 4}, 1, Wallet::Counters::Refresh));
  EXPECT_TRUE(heard.events.empty());
  EXPECT_EQ(ConstValue::RedPacket, 500);
  EXPECT_EQ(ConstValue::SavingPot_RedPacket, 5);
  // A reply that answers no request of this client (order 0) is always taken.
  EXPECT_TRUE(Wallet::Apply({600, 60, {}, {}}, 0, Wallet::Counters::Keep));
  EXPECT_EQ(ConstValue::RedPacket, 600);
}
