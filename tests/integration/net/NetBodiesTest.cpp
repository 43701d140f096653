/*
 * Compares the HTTP requests MessageManager's builders produce with literal paths and bodies. A
 * table pairs a builder call with what the server should receive; the test sets the identity in
 * ConstValue and IPUtils, sends one row at a time and steps the app until the local server's
 * handler has captured it. The handler and the test body share the captured requests under a
 * mutex. A second test sends twice with the uid changed in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data/ConstValue.h"
#include "net/IPUtils.h"
#include "net/MessageManager.h"
#include "tests/support/LocalServer.h"

namespace {

struct Captured {
  std::string path, body, type;
};

// Expected bodies, written out by hand from the protocol's record tables (members, order and
// values), for the identity set in the test.
struct Case {
  const char* builder;
  std::function<void(MessageManager&)> send;
  const char* path;
  const char* body;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"C2S_BUBBLE_RED",
       [](MessageManager& m) {
         m.C2S_BUBBLE_RED("Marketing", "Marketing_android_20211029", "bb-1", 946);
       },
       "/fruit/user/getReward",
       R"({"uid":100001,"type":1,"adId":946,"channel":"快手","eventId":"Marketing_android_20211029","eventType":"Marketing","blackBox":"bb-1","ipAddress":"198.51.100.7","appName":"tvbrx_and"})"},
      {"C2S_NewRedPacket_RED",
       [](MessageManager& m) {
         // Takes no ad id, and the body then has no adId member at all, unlike C2S_FRUIT_SLICE,
         // which sends 0. The grants share one path, so type tells them apart: 5 here, 1 for the
         // bubble.
         m.C2S_NewRedPacket_RED("Marketing", "Marketing_android_20211029", "bb-2");
       },
       "/fruit/user/getReward",
       R"({"uid":100001,"type":5,"channel":"快手","eventId":"Marketing_android_20211029","eventType":"Marketing","blackBox":"bb-2","ipAddress":"198.51.100.7","appName":"tvbrx_and"})"},
      {"C2S_BOTTOM_RED",
       [](MessageManager& m) {
         m.C2S_BOTTOM_RED("Marketing", "Marketing_android_20211029", "bb-3");
       },
       "/fruit/user/getReward",
       R"({"uid":100001,"type":2,"channel":"快手","eventId":"Marketing_android_20211029","eventType":"Marketing","blackBox":"bb-3","ipAddress":"198.51.100.7","appName":"tvbrx_and"})"},
      {"C2S_FRUIT_SLICE", [](MessageManager& m) { m.C2S_FRUIT_SLICE(40); }, "/fruit/user/getReward",
       R"({"uid":100001,"redPacket":40,"adId":0,"type":3,"channel":"快手"})"},
      {"C2S_OTHER_RED",
       [](MessageManager& m) {
         // 2^53 + 1, the first integer a double cannot hold: an id routed through a double would
         // come out as 9007199254740992 and miss the expected body.
         m.C2S_OTHER_RED("Marketing", "Marketing_android_20211029", "bb-4", 9007199254740993);
       },
       "/fruit/user/getReward",
       R"({"uid":100001,"type":4,"adId":9007199254740993,"channel":"快手","eventId":"Marketing_android_20211029","eventType":"Marketing","blackBox":"bb-4","ipAddress":"198.51.100.7","appName":"tvbrx_and"})"},
      {"C2S_RETURN_MONEY", [](MessageManager& m) { m.C2S_RETURN_MONEY(3, 2); },
       "/fruit/withdrawDeposit/returnMoney",
       R"({"uid":100001,"returnMoneyId":3,"type":2,"channel":"快手","appId":"wx5e1f0a"})"},
      {"C2S_RETURN_MONEY_DATA", [](MessageManager& m) { m.C2S_RETURN_MONEY_DATA(); },
       "/fruit/withdrawDeposit/getCount", R"({"uid":100001})"},
      {"C2S_WITHDRAW_DEPOSIT_MESSAGE", [](MessageManager& m) { m.C2S_WITHDRAW_DEPOSIT_MESSAGE(); },
       "/fruit/withdrawDeposit/query", R"({"uid":100001})"},
      {"C2S_SAVING_POT", [](MessageManager& m) { m.C2S_SAVING_POT(); }, "/fruit/user/savingPot",
       R"({"uid":100001})"},
      {"C2S_QI_PAO_MESSAGE", [](MessageManager& m) { m.C2S_QI_PAO_MESSAGE(); },
       "/fruit/user/getQiPaoCount", R"({"uid":100001})"},
      {"C2S_NEWCOMER_PACKAGE", [](MessageManager& m) { m.C2S_NEWCOMER_PACKAGE(); },
       "/fruit/user/newcomerPackage", R"({"uid":100001,"channel":"快手"})"},
      {"C2S_Login",
       [](MessageManager& m) {
         // The quotes inside the code have to reach the body escaped, or the JSON string would end
         // early.
         m.C2S_Login("Login", "Login_android_20211029", "bb-5", "wx-code-\"1\"");
       },
       "/fruit/user/login",
       R"({"code":"wx-code-\"1\"","channel":"快手","eventId":"Login_android_20211029","eventType":"Login","blackBox":"bb-5","ipAddress":"198.51.100.7","appId":"wx5e1f0a","appName":"tvbrx_and"})"},
      {"C2S_TokenLogin",
       [](MessageManager& m) {
         // Differs from the UserID of 100001 set in the test, which shows that the uid comes from
         // the argument here and not from ConstValue.
         m.C2S_TokenLogin("Login", "Login_android_20211029", "bb-6", 100002);
       },
       "/fruit/user/getUserMessage",
       R"({"uid":100002,"eventId":"Login_android_20211029","eventType":"Login","blackBox":"bb-6","ipAddress":"198.51.100.7"})"},
  };
  return cases;
}

}  // namespace

// Every builder's body as a server receives it, byte for byte.
TEST(NetBodies, EveryBuilderSendsItsRecordsMembersInOrder) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  std::mutex lock;
  std::vector<Captured> captured;
  // Matches every path, so a builder with a wrong path fails on the path comparison instead of
  // waiting for a timeout.
  server.Http().Post(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> hold(lock);
    captured.push_back({req.path, req.body, req.get_header_value("Content-Type")});
    res.set_content("{}", "application/json");
  });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  // These values are spelled out in the table's bodies, so the two change together. The channel is
  // expected as raw UTF-8, not as escapes.
  ConstValue::UserID = 100001;
  ConstValue::Channel = "快手";
  ConstValue::WeChatAPPID = "wx5e1f0a";
  IPUtils::IPAddress = "198.51.100.7";
  for (const Case& c : Cases()) {
    c.send(MessageManager::Instance());
    ASSERT_TRUE(web_test::StepUntil(app, [&] {
      // Held only for the check; kept across the steps, it would block the handler that has to
      // fill the list.
      std::lock_guard<std::mutex> hold(lock);
      return !captured.empty();
    })) << c.builder;
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(captured.front().path, c.path) << c.builder;
    EXPECT_EQ(captured.front().body, c.body) << c.builder;
    EXPECT_EQ(captured.front().type, "application/json") << c.builder;
    // Empties the list so the next wait ends on the next request, not on this one.
    captured.clear();
  }
}

// Builders read the identity when they are called, not when the manager was made.
TEST(NetBodies, TheIdentityIsReadAtTheMomentOfTheCall) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  std::mutex lock;
  std::vector<std::string> bodies;
  server.Http().Post(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> hold(lock);
    bodies.push_back(req.body);
    res.set_content("{}", "application/json");
  });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  ConstValue::UserID = 1;
  MessageManager::Instance().C2S_SAVING_POT();
  // Changed before the app is stepped, so a uid read only when the request is really sent would
  // give 2 in both bodies.
  ConstValue::UserID = 2;
  MessageManager::Instance().C2S_SAVING_POT();
  ASSERT_TRUE(web_test::StepUntil(app, [&] {
    std::lock_guard<std::mutex> hold(lock);
    return bodies.size() == 2;
  }));
  // The two requests may reach the server in either order, so they are sorted before comparing.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{R"({"uid":1})", R"({"uid":2})"}));
}
