// The red-packet replies as the backend sends them, through the net manager: balances and pot
// become the reply's totals, the gains are against the balances held before, and the events
// the counters and the bubbles listen to are raised. (The panels are scene tests.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "rewards/RewardSeams.h"
#include "rewards/ads/ADManager.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalServer.h"

namespace {

std::string Reply(int mid, int64_t red, int64_t gold, int64_t potRed, int64_t potGold,
                  int qiPao = 0) {
  return "{\"mid\":" + std::to_string(mid) +
         ",\"message\":{\"code\":0,\"msg\":\"success\",\"data\":{\"addRedPacket\":" +
         std::to_string(red) + ",\"addGoldIngot\":" + std::to_string(gold) +
         ",\"savePotRed\":" + std::to_string(potRed) +
         ",\"savePotGold\":" + std::to_string(potGold) +
         ",\"date\":1,\"qiPaoCount\":" + std::to_string(qiPao) + "}}}";
}

class ADRewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ADManager::Instance();       // subscribes the reply handlers
    MessageManager::Instance();  // and the error replies' tip
    ConstValue::RedPacket = 1000;
    ConstValue::Gold = 50;
    EventCenter& events = EventCenter::Instance();
    events.RegisterEvent(EventType::CurrencyIncrement,
                         EventAction<int64_t, int64_t>([this](int64_t r, int64_t g) {
                           increments.push_back({r, g});
                         }));
    events.RegisterEvent(EventType::RefreshSavingPot,
                         EventAction<int64_t, int64_t>([this](int64_t r, int64_t g) {
                           pots.push_back({r, g});
                         }));
    events.RegisterEvent(EventType::RefreshBubbleRedPacket,
                         EventAction<int>([this](int count) { bubbles.push_back(count); }));
    RewardSeams::GetRedPacketTaskProgress =
        EventAction<int64_t>([this](int64_t gain) { taskGains.push_back(gain); });
  }
  void Receive(const std::string& text) { NetManager::Instance().Internal_Receive(text); }

  using Pair = std::pair<int64_t, int64_t>;
  std::vector<Pair> increments, pots;
  std::vector<int> bubbles;
  std::vector<int64_t> taskGains;
};

}  // namespace

TEST_F(ADRewardTest, EachReplySetsTheTotalsAndThePotAndRaisesItsEvents) {
  struct Case {
    int mid;
    bool increments;  // the level-end reply counts the counters up itself; the others on claim
    bool bubbles;
  };
  for (const Case& c :
       {Case{1, false, true}, Case{2, false, false}, Case{3, true, false}, Case{4, false, false}}) {
    SCOPED_TRACE(c.mid);
    increments.clear(), pots.clear(), bubbles.clear(), taskGains.clear();
    ConstValue::RedPacket = 1000;
    ConstValue::Gold = 50;
    Receive(Reply(c.mid, 3400, 650, 120, 30, 17));
    EXPECT_EQ(ConstValue::RedPacket, 3400);
    EXPECT_EQ(ConstValue::Gold, 650);
    EXPECT_EQ(ConstValue::SavingPot_RedPacket, 120);
    EXPECT_EQ(ConstValue::SavingPot_Gold, 30);
    EXPECT_EQ(pots, std::vector<Pair>({{120, 30}}));
    EXPECT_EQ(increments.size(), c.increments ? 1u : 0u);
    if (c.increments && !increments.empty()) {
      EXPECT_EQ(increments[0], Pair(3400, 650));
    }
    EXPECT_EQ(bubbles.size(), c.bubbles ? 1u : 0u);
    if (c.bubbles && !bubbles.empty()) {
      EXPECT_EQ(bubbles[0], 17);
    }
    // The level-end gain, in 1/10000 yuan, advances the red-packet task.
    const std::vector<int64_t> task =
        c.mid == 3 ? std::vector<int64_t>{2400} : std::vector<int64_t>{};
    EXPECT_EQ(taskGains, task);
  }
}

TEST_F(ADRewardTest, RefusalsAndRepliesWithoutTheirBalancesChangeNothing) {
  testing_support::LogCapture log;
  for (const char* text : {
           "{\"mid\":11,\"message\":{\"code\":429,\"msg\":\"今日次数已用完\"}}",
           "{\"mid\":1,\"message\":{\"code\":500,\"data\":{}}}",
           "{\"mid\":4,\"message\":{\"code\":500,\"msg\":\"服务繁忙\",\"data\":{\"addRedPacket\":0}"
           "}}",
       })
    Receive(text);
  EXPECT_EQ(ConstValue::RedPacket, 1000);
  EXPECT_EQ(ConstValue::Gold, 50);
  EXPECT_TRUE(pots.empty());
  EXPECT_TRUE(log.Contains("Tip: 今日次数已用完"));
  EXPECT_TRUE(log.Contains("Tip: 服务繁忙"));
}

// Two level-end reports in flight: the backend counts the first, then the second, but the
// second's reply (the newer totals) arrives first. The first's late reply, with older totals,
// leaves the newer ones standing.
TEST_F(ADRewardTest, ALateReplyToAnEarlierRequestKeepsTheLaterTotals) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  std::atomic<bool> release{false};
  server.Http().Post(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    const bool first = req.body.find("\"redPacket\":1,") != std::string::npos;
    for (int i = 0; first && !release && i < 2000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(first ? Reply(3, 1100, 60, 0, 0) : Reply(3, 1300, 70, 0, 0),
                    "application/json");
  });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  MessageManager::Instance().C2S_FRUIT_SLICE(1);
  MessageManager::Instance().C2S_FRUIT_SLICE(2);
  ASSERT_TRUE(web_test::StepUntil(app, [] { return ConstValue::RedPacket == 1300; }));
  release = true;
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return taskGains.size() == 2; }));
  EXPECT_EQ(ConstValue::RedPacket, 1300);
  EXPECT_EQ(ConstValue::Gold, 70);
  EXPECT_EQ(taskGains, std::vector<int64_t>({300, 0})) << "the later reply's gain held both";
}
