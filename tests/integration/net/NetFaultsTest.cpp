/*
 * Makes requests fail in several ways and checks what reaches the log, NetManager::onError and the
 * reply listeners. Serve registers one route prefix per server-side fault, and the parameter's
 * name picks the prefix, so the same MessageManager call runs into a different fault each time. A
 * last test holds one reply back on the server to check that dispatch follows completion.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/ConstValue.h"
#include "engine/time/Time.h"
#include "engine/web/WebRequest.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "tests/support/LocalServer.h"
#include "tests/unit/net/ReplyListeners.h"

namespace {

struct Fault {
  // Also the URL prefix of the route in Serve and the suffix of the test's name, so it has to
  // match the route and stay alphanumeric. "Down" has no route and gets an unused port.
  const char* name;
  const char* logged;  // a line the fault leaves in the log
  // False where the exchange itself succeeds and only parsing the body fails.
  bool error;          // reported through NetManager::onError
  friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
};

void Serve(httplib::Server& http) {
  auto reply = [&http](const char* route, auto handler) { http.Post(route, handler); };
  reply("/slow/fruit/withdrawDeposit/getCount",
        [](const httplib::Request&, httplib::Response& res) {
          // Longer than the 500 ms total timeout the test sets; the body is valid, so the delay
          // alone is the fault.
          std::this_thread::sleep_for(std::chrono::milliseconds(1200));
          res.set_content(R"({"mid":14,"message":{"code":0,"msg":"","data":{"redOne":1}}})",
                          "application/json");
        });
  reply("/500/fruit/withdrawDeposit/getCount", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    // A well-formed reply, so only the status can keep it from the listeners.
    res.set_content(R"({"mid":14,"message":{"code":0,"msg":"","data":{"redOne":1}}})",
                    "application/json");
  });
  reply("/empty/fruit/withdrawDeposit/getCount",
        [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  reply("/truncated/fruit/withdrawDeposit/getCount", [](const httplib::Request&,
                                                        httplib::Response& res) {
    res.set_content(R"({"mid":14,"message":{"code":0,"msg":"","data":{"redO)", "application/json");
  });
  reply("/huge/fruit/withdrawDeposit/getCount",
        [](const httplib::Request&, httplib::Response& res) {
          // 1 << 20 is 1,048,576 spaces, well past the 65,536 byte limit, inside otherwise valid
          // JSON.
          std::string padding(1 << 20, ' ');
          res.set_content(
              R"({"mid":14,"message":{"code":0,"msg":")" + padding + R"(","data":{"redOne":1}}})",
              "application/json");
        });
}

}  // namespace

class NetFaults : public ::testing::TestWithParam<Fault> {};

// The fault is logged, no listener hears anything, and the frames go on.
TEST_P(NetFaults, AreLoggedAndReachNoListener) {
  const Fault& f = GetParam();
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  net_test::ReplyListeners listeners;
  web_test::LocalServer server;
  Serve(server.Http());
  server.Start();
  engine::web::WebRequest::Settings() = {
      .connectTimeoutMs = 1000, .totalTimeoutMs = 500, .maxBodyBytes = 64 * 1024};
  std::string name = f.name;
  ConstValue::Host_Http_Server =
      name == "Down" ? "http://127.0.0.1:" + std::to_string(web_test::UnusedPort()) + "/"
                     : server.Url(name + "/");
  int errors = 0;
  NetManager::Instance().onError = [&] { ++errors; };
  MessageManager::Instance().C2S_RETURN_MONEY_DATA();
  // No reply will be delivered, so the log line is what tells the test the fault has happened. The
  // steps after it give a stray delivery or a second error time to show.
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return log.Contains(f.logged); })) << f.logged;
  web_test::StepFor(app, 0.05);
  EXPECT_TRUE(listeners.deliveries.empty());
  EXPECT_EQ(errors, f.error ? 1 : 0);
  EXPECT_EQ(engine::web::WebRequest::InFlight(), 0u);
  int64_t frame = engine::Time::FrameCount();
  app.Frames(5);
  EXPECT_EQ(engine::Time::FrameCount(), frame + 5) << "the game goes on";
}

// The 65536 in the last row is maxBodyBytes, 64 * 1024, so the two change together.
INSTANTIATE_TEST_SUITE_P(
    All, NetFaults,
    ::testing::Values(Fault{"Down", "HttpUtils Error:Failed to connect", true},
                      Fault{"slow", "HttpUtils Error:Operation timed out", true},
                      Fault{"500", "HttpUtils Error:HTTP/1.1 500 Internal Server Error", true},
                      Fault{"empty", "reply is not JSON", false},
                      Fault{"truncated", "reply is not JSON", false},
                      Fault{"huge", "HttpUtils Error:reply larger than 65536 bytes", true}),
    [](const auto& p) { return std::string(p.param.name); });

// Replies go out in the order the exchanges finish, not the order they were sent.
TEST(NetOrder, RepliesAreDispatchedAsTheirExchangesFinish) {
  testing_support::HeadlessApp app;
  net_test::ReplyListeners listeners;
  web_test::LocalServer server;
  server.Http().Post("/fruit/user/savingPot", [](const httplib::Request&, httplib::Response& res) {
    // Sent first but held for 300 ms, so the reply to the second request overtakes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content(
        R"({"mid":5,"message":{"code":0,"msg":"","data":{"uid":1,"returnMoneyStatus":true,"redPacket":9}}})",
        "application/json");
  });
  server.Http().Post(
      "/fruit/withdrawDeposit/getCount", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"mid":14,"message":{"code":0,"msg":"","data":{"goldTwo":3}}})",
                        "application/json");
      });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  MessageManager::Instance().C2S_SAVING_POT();
  MessageManager::Instance().C2S_RETURN_MONEY_DATA();
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return listeners.deliveries.size() == 2; }));
  // The counts reply named only goldTwo, so the other three counts stay 0.
  EXPECT_EQ(listeners.deliveries,
            (std::vector<net_test::Delivery>{{14, "3 0 0 0"}, {5, "1 true 9"}}));
}
