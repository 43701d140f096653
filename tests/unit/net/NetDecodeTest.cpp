/*
 * Feeds raw reply texts to NetManager::Internal_Receive and checks what comes out: a decoded
 * record handed to listeners, a tip, or a logged drop. ReplyListeners turns a delivery into a
 * protocol number and a short summary, while LogCapture shows which way a reply went when nothing
 * was delivered. NetManager, MessageManager and ConstValue hold process-wide state, so what one
 * step subscribes or writes is still there for the next. The last two tests turn to
 * MessageManager: refresh events must leave the balances alone, and protocol ids map to fixed
 * interface paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "tests/support/Harness.h"
#include "tests/unit/net/ReplyListeners.h"

using net_test::Delivery;
using P = NetProtocol::Protocol;

// The expected strings follow the Summary overloads in ReplyListeners.cpp. For 01-bubble.json,
// "2460 960 19" is addRedPacket 2460, addGoldIngot 960 and qiPaoCount 19; for 08-records.json, "2
// 0.3/true 0.3/true" is the row count 2, then money/status of both rows. A change to a Summary
// format therefore has to be made here too.
TEST(NetDecode, RealRepliesReachTheirListenersDecoded) {
  testing_support::LogCapture log;
  net_test::ReplyListeners listeners;
  struct Case {
    const char* file;
    Delivery expected;
  };
  for (const Case& c :
       {Case{"01-bubble.json", {1, "2460 960 19"}}, Case{"02-bottom.json", {2, "2607 960 19"}},
        Case{"03-fruit.json", {3, "2647 960 19"}}, Case{"04-other.json", {4, "4070 1326 19"}},
        Case{"05-saving-pot.json", {5, "100001 true 4860"}},
        Case{"06-newcomer.json", {6, "100001 true 4591"}},
        Case{"07-user-message.json", {7, "100001 闪亮的西瓜0306 20"}},
        Case{"08-records.json", {8, "2 0.3/true 0.3/true"}},
        Case{"09-return-money.json", {9, "1860 1591 true"}},
        Case{"11-replay.json", {11, "409 奖励已领取，请勿重复提交"}},
        Case{"12-login.json", {12, "100001 闪亮的西瓜0306 o5af076623621e1fe3000f25e576"}},
        Case{"14-counts.json", {14, "2 0 1 2"}}}) {
    // Emptied so the comparison sees this reply alone. Comparing with a vector of one also catches
    // a reply that is delivered twice.
    listeners.deliveries.clear();
    NetManager::Instance().Internal_Receive(net_test::CorpusFile(c.file));
    EXPECT_EQ(listeners.deliveries, std::vector<Delivery>{c.expected}) << c.file;
  }
  // The log is opened before the loop, so the tip raised by 11-replay.json is still in it after
  // the later cases. The recording listener shows nothing itself; the tip needs the MessageManager
  // that ReplyListeners brings up.
  EXPECT_TRUE(log.Contains("Tip: 奖励已领取，请勿重复提交"))
      << "the error reply's message is shown";
}

TEST(NetDecode, UnusableRepliesAreLoggedAndDroppedWithStateUnchanged) {
  net_test::ReplyListeners listeners;
  // A marker value: if a dropped reply still wrote the balance, the check after the loop would no
  // longer find 77.
  ConstValue::RedPacket = 77;
  struct Case {
    const char* text;
    const char* logged;
  };
  for (const Case& c : {
           // The cases move inward through the checks: text that does not parse, then the "mid",
           // then the listener lookup, then "message" and its members. The id must be a whole
           // number that fits 32 bits: 4294967297 is 2^32 + 1, and cut to 32 bits it would become
           // 1 and pass for a bubble reply, just as 1.5 would if rounded down.
           Case{"", "not JSON"},
           Case{"<html>502 Bad Gateway</html>", "not JSON"},
           Case{"{\"mid\":1,\"message\":{\"code\":0,\"msg\":\"success\",\"data\":{\"addRed",
                "not JSON"},
           Case{"[1,2]", "readable \"mid\""},
           Case{"{\"message\":{}}", "readable \"mid\""},
           Case{"{\"mid\":\"1\",\"message\":{}}", "readable \"mid\""},
           Case{"{\"mid\":1.5,\"message\":{}}", "readable \"mid\""},
           Case{"{\"mid\":-1,\"message\":{}}", "readable \"mid\""},
           Case{"{\"mid\":4294967297,\"message\":{}}", "readable \"mid\""},
           Case{"{\"mid\":99,\"message\":{\"code\":0,\"msg\":\"\",\"data\":{}}}",
                "has no listener"},
           Case{"{\"mid\":15,\"message\":{\"code\":0,\"msg\":\"\",\"data\":{}}}",
                "has no listener"},
           Case{"{\"mid\":1}", "has no \"message\""},
           Case{"{\"mid\":1,\"message\":[]}", "grants nothing"},
           Case{"{\"mid\":1,\"message\":{\"code\":0,\"msg\":\"ok\"}}", "grants nothing"},
           Case{"{\"mid\":1,\"message\":{\"code\":0,\"msg\":\"ok\",\"data\":null}}",
                "grants nothing"},
           Case{"{\"mid\":1,\"message\":{\"code\":0,\"msg\":\"ok\",\"data\":{\"addRedPacket\":"
                "\"9\",\"addGoldIngot\":1,\"savePotRed\":1,\"savePotGold\":1}}}",
                "does not fit"},
           // Without its balances a red-packet reply would read as zero cash and gold.
           Case{"{\"mid\":1,\"message\":{\"code\":500,\"data\":{}}}",
                "lacks \"data.addRedPacket\""},
           Case{"{\"mid\":4,\"message\":{\"code\":0,\"msg\":\"ok\",\"data\":{\"addRedPacket\":5,"
                "\"addGoldIngot\":1,\"savePotRed\":0}}}",
                "lacks \"data.savePotGold\""},
           Case{"{\"mid\":1,\"message\":{\"code\":0,\"msg\":\"ok\",\"data\":[1]}}", "lacks"},
           Case{"{\"mid\":8,\"message\":{\"code\":0,\"msg\":\"ok\",\"data\":{\"money\":1}}}",
                "does not fit"},
           Case{"{\"mid\":12,\"message\":{\"code\":\"0\",\"msg\":\"ok\",\"data\":{}}}",
                "does not fit"},
           Case{"{\"mid\":11,\"message\":{\"code\":501,\"msg\":7}}", "does not fit"},
       }) {
    // A new capture for each case, so a warning left by an earlier reply cannot satisfy the
    // checks. The deliveries are not cleared, because they have to stay empty through the whole
    // loop.
    testing_support::LogCapture log;
    NetManager::Instance().Internal_Receive(c.text);
    EXPECT_TRUE(listeners.deliveries.empty()) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logged)) << c.text;
    // The raw text is logged even for a reply that is dropped, so the log shows what arrived
    // beside why it was refused.
    EXPECT_TRUE(log.Contains("Receive Message:")) << c.text;
  }
  EXPECT_EQ(ConstValue::RedPacket, 77);
}

// The 100000 opening brackets have their matching closing ones, so the text is well-formed JSON
// and its depth is what gets it refused. A decoder that recursed once per level without a limit
// could run out of stack here before it reported anything.
TEST(NetDecode, DeeplyNestedRepliesAreDroppedWithoutExhaustingTheStack) {
  net_test::ReplyListeners listeners;
  std::string deep =
      "{\"mid\":1,\"message\":{\"code\":0,\"msg\":\"\",\"data\":" + std::string(100000, '[') +
      std::string(100000, ']') + "}}";
  testing_support::LogCapture log;
  NetManager::Instance().Internal_Receive(deep);
  EXPECT_TRUE(listeners.deliveries.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped"));
}

// Code 0 alone does not make a grant: with null data there are no balances to deliver, so the
// listener is skipped and the server's msg becomes the tip. The protocol is one that
// ReplyListeners subscribes to, so the empty deliveries are not just a missing listener.
TEST(NetDecode, AGrantWithoutDataShowsItsMessageInsteadOfZeroBalances) {
  net_test::ReplyListeners listeners;
  testing_support::LogCapture log;
  NetManager::Instance().Internal_Receive(
      "{\"mid\":4,\"message\":{\"code\":0,\"msg\":\"今日次数已用完\",\"data\":null}}");
  EXPECT_TRUE(listeners.deliveries.empty());
  EXPECT_TRUE(log.Contains("Tip: 今日次数已用完"));
}

// The first subscription fixes the record type a protocol decodes into. Later ones with the same
// type are added behind it, and one with another type is refused with an error while the existing
// listeners stay.
TEST(NetDecode, SubscribersOfOneProtocolRunInOrderAndAnotherRecordTypeIsRefused) {
  testing_support::LogCapture log;
  std::vector<std::string> order;
  NetManager& net = NetManager::Instance();
  using Reply = NetProtocol::S2CMessage<NetProtocol::S2C_RedPacket>;
  net.AddListener<Reply>(P::BUBBLE_RED, [&](P, Reply r) {
    order.push_back("first " + std::to_string(r.data.qiPaoCount.value_or(-1)));
  });
  net.AddListener<Reply>(P::BUBBLE_RED, [&](P, Reply r) {
    // By-value parameters keep this write local: the third listener still reads 19 from the reply,
    // not -5.
    r.data.qiPaoCount = -5;  // each listener has its own copy
    order.push_back("second");
  });
  // Refused at registration, so "wrong type" must be missing from the order checked below.
  net.AddListener<NetProtocol::S2C_Error>(
      P::BUBBLE_RED, [&](P, NetProtocol::S2C_Error) { order.push_back("wrong type"); });
  net.AddListener<Reply>(P::BUBBLE_RED, [&](P, Reply r) {
    order.push_back("third " + std::to_string(r.data.qiPaoCount.value_or(-1)));
  });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "already decodes into another record"));
  net.Internal_Receive(net_test::CorpusFile("01-bubble.json"));
  EXPECT_EQ(order, (std::vector<std::string>{"first 19", "second", "third 19"}));
}

// Both replies show their msg as a tip, but code 402 leaves the app running and 501 asks it to
// quit. The order matters: the quit request is checked as absent after 402, before 501 sets it.
TEST(NetDecode, ErrorRepliesReachTheErrorHandlerAndCode501Quits) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  // Creating the instance is enough to subscribe the error handler; without it the replies would
  // decode but show no tip.
  MessageManager::Instance();
  NetManager::Instance().Internal_Receive(
      "{\"mid\":11,\"message\":{\"code\":402,\"msg\":\"余额不足\"}}");
  EXPECT_TRUE(log.Contains("Tip: 余额不足"));
  EXPECT_FALSE(app.App().QuitRequested());
  NetManager::Instance().Internal_Receive(
      "{\"mid\":11,\"message\":{\"code\":501,\"msg\":\"账号异常\"}}");
  EXPECT_TRUE(log.Contains("Tip: 账号异常"));
  EXPECT_TRUE(app.App().QuitRequested());
}

// Neither MessageManager nor ReplyListeners is created here, so the error record type has to be
// known without any AddListener call. The test looks only for the two drop warnings, as there is
// no listener to observe.
TEST(NetDecode, ErrorRepliesArriveEvenWithoutAnySubscriber) {
  // NetManager knows the error record from the start: a listener added later still gets it.
  testing_support::LogCapture log;
  NetManager::Instance().Internal_Receive("{\"mid\":11,\"message\":{\"code\":400,\"msg\":\"x\"}}");
  EXPECT_FALSE(log.Contains("has no listener"));
  EXPECT_FALSE(log.Contains("does not fit"));
}

// The balances have one writer, Wallet (data/): a refresh event is news of totals already
// written, never a second write.
TEST(MessageManager, LeavesTheBalancesToTheWallet) {
  MessageManager::Instance();
  ConstValue::RedPacket = 1;
  ConstValue::SavingPot_RedPacket = 2;
  EventCenter::Instance().TriggerEvent(EventType::RefreshSavingPot, int64_t{120}, int64_t{30});
  EventCenter::Instance().TriggerEvent(EventType::RefreshCurrency, int64_t{5000}, int64_t{700});
  EXPECT_EQ(ConstValue::SavingPot_RedPacket, 2);
  EXPECT_EQ(ConstValue::RedPacket, 1);
}

// Several ids share one path: 0 to 4 and 17 all give getReward, 11 and 12 give login, and 13 and
// 14 give getCount. The path alone therefore does not tell which protocol a request belongs to.
TEST(MessageManager, InterfaceNames) {
  struct Case {
    uint32_t id;
    const char* path;
  };
  for (const Case& c :
       {Case{0, "fruit/user/getReward"}, Case{1, "fruit/user/getReward"},
        Case{2, "fruit/user/getReward"}, Case{3, "fruit/user/getReward"},
        Case{4, "fruit/user/getReward"}, Case{5, "fruit/user/savingPot"},
        Case{6, "fruit/user/newcomerPackage"}, Case{7, "fruit/user/getUserMessage"},
        Case{8, "fruit/withdrawDeposit/query"}, Case{9, "fruit/withdrawDeposit/returnMoney"},
        Case{10, "fruit/user/getNow"}, Case{11, "fruit/user/login"}, Case{12, "fruit/user/login"},
        Case{13, "fruit/withdrawDeposit/getCount"}, Case{14, "fruit/withdrawDeposit/getCount"},
        Case{15, "fruit/user/getQiPaoCount"}, Case{16, "fruit/netease/check"},
        Case{17, "fruit/user/getReward"}})
    EXPECT_EQ(MessageManager::GetInterfaceName(static_cast<P>(c.id)), c.path) << c.id;
}
