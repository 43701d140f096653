/*
 * Sends requests through MessageManager and NetManager to a local HTTP server and compares what
 * went over the wire with what was logged. The server handlers record bodies and headers,
 * LogCapture holds the log lines, and StepUntil runs the app until the exchange is complete.
 * ConstValue::Host_Http_Server picks the target and must be set before a send. Together the tests
 * cover masking, refused addresses, the two body forms and the risk token header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstValue.h"
#include "engine/native/NativeRegistry.h"
#include "net/LogMask.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "tests/support/LocalServer.h"
#include "tests/unit/net/ReplyListeners.h"

TEST(NetSend, DebugLinesHideSecretsWhileTheBodiesStayWhole) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  net_test::ReplyListeners listeners;
  web_test::LocalServer server;
  std::string received;
  server.Http().Post("/fruit/user/login", [&](const httplib::Request& req, httplib::Response& res) {
    // The body is kept as it arrived, so the checks below can show that masking touches the log
    // text and not the request itself.
    received = req.body;
    res.set_content(net_test::CorpusFile("12-login.json"), "application/json");
  });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", "risk-token-7f3a",
                                       "wx-auth-code-91c2");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return !listeners.deliveries.empty(); }));

  EXPECT_NE(received.find("\"code\":\"wx-auth-code-91c2\""), std::string::npos) << received;
  EXPECT_NE(received.find("\"blackBox\":\"risk-token-7f3a\""), std::string::npos) << received;
  EXPECT_EQ(listeners.deliveries.front().summary,
            "100001 闪亮的西瓜0306 o5af076623621e1fe3000f25e576")
      << "the decoded reply keeps the open id";
  // Goes through the whole log, since a secret could leak from the request line, the reply line or
  // any other. The open id is in the list because it arrives with the reply, while the other two
  // are sent.
  for (const auto& [level, line] : log.Lines()) {
    for (const char* secret :
         {"wx-auth-code-91c2", "risk-token-7f3a", "o5af076623621e1fe3000f25e576"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // These checks keep the loop above meaningful: a log without any message lines would pass it
  // too, so the masked fields have to be present.
  EXPECT_TRUE(log.Contains("Send Message:{\"code\":\"***\""));
  EXPECT_TRUE(log.Contains("\"blackBox\":\"***\""));
  EXPECT_TRUE(log.Contains("\"wxOpenid\":\"***\""));
  EXPECT_TRUE(log.Contains("\"avatarUrl\":\"http://127.0.0.1:36321/avatar/***01.bmp\""))
      << "the uid inside the address is masked too";
  EXPECT_TRUE(log.Contains("Receive Message:{\"mid\":12,\"message\":{\"code\":0,"));
}

TEST(NetSend, APlainHttpBackendElsewhereIsRefusedBeforeAnythingIsSent) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  net_test::ReplyListeners listeners;
  int errors = 0;
  NetManager::Instance().onError = [&] { ++errors; };
  // Three ways to be refused: plain http to another host, a scheme other than http even though the
  // host is this machine, and an address with no scheme at all.
  for (const char* base : {"http://backend.example.com/", "ftp://127.0.0.1/", "backend/"}) {
    ConstValue::Host_Http_Server = base;
    MessageManager::Instance().C2S_SAVING_POT();
  }
  // Checked before any frame runs, so a request that was started and then failed quickly would
  // still be noticed.
  EXPECT_EQ(engine::web::WebRequest::InFlight(), 0u);
  app.Frames(3);
  // One onError call per refused send, which lets the caller learn of the failure although no
  // reply will ever come.
  EXPECT_EQ(errors, 3);
  EXPECT_TRUE(listeners.deliveries.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "request not sent: plain http is allowed only to this machine"));
}

TEST(NetSend, EnvelopeAndBareFormsGoToTheBareBaseAddress) {
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  std::vector<std::string> bodies;
  server.Http().Post("/", [&](const httplib::Request& req, httplib::Response& res) {
    bodies.push_back(req.body);
    res.set_content("{}", "application/json");
  });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  NetProtocol::C2S_SAVING_POT pot;
  pot.uid = 42;
  // With an id the record is wrapped as "mid" and "message"; without one, as in the second Send,
  // the record is the whole body. Both go to "/" and not to an interface path.
  NetManager::Instance().Send(uint32_t{5}, pot);
  // The second request waits for the first to arrive, so bodies[0] and bodies[1] have a known
  // order.
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return bodies.size() == 1; }));
  NetManager::Instance().Send(pot);
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies[0], "{\"mid\":5,\"message\":{\"uid\":42}}");
  EXPECT_EQ(bodies[1], "{\"uid\":42}");
}

// Beside every record (never inside it) goes a fresh token of the device's native layer, and
// no log line carries it.
TEST(NetSend, EveryRequestCarriesAFreshRiskTokenHeaderThatIsNeverLogged) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  web_test::LocalServer server;
  std::vector<std::string> headers, bodies;
  server.Http().Post(R"(/fruit/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    headers.push_back(req.get_header_value("X-Risk-Token"));
    bodies.push_back(req.body);
    res.set_content("{}", "application/json");
  });
  server.Start();
  ConstValue::Host_Http_Server = server.Url();
  int issued = 0;
  engine::NativeMethods layer;
  // The counter makes each token different, so a token fetched once and reused for both requests
  // would fail the comparison below.
  layer.Add("RiskHeader", [&] { return "header-token-" + std::to_string(++issued); });
  engine::NativeRegistry::Register(SDKManager::CLASS_MAIN, std::move(layer));
  MessageManager::Instance().C2S_SAVING_POT();
  MessageManager::Instance().C2S_FRUIT_SLICE(40);
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return headers.size() == 2; }));
  engine::NativeRegistry::Unregister(SDKManager::CLASS_MAIN);
  // Both requests are under way at once and may arrive in either order, so the headers are sorted
  // before they are compared.
  std::sort(headers.begin(), headers.end());
  EXPECT_EQ(headers, (std::vector<std::string>{"header-token-1", "header-token-2"}));
  for (const auto& body : bodies) EXPECT_EQ(body.find("header-token"), std::string::npos) << body;
  for (const auto& [level, line] : log.Lines()) {
    EXPECT_EQ(line.find("header-token"), std::string::npos) << line;
  }
}

// In a path, a run of digits keeps its last two and the rest becomes ***: 12345 turns into ***45.
// A run of just two, such as 67, is hidden whole, as keeping two would reveal all of it. The host
// and port stay readable, and an address without a scheme is treated as a path.
TEST(NetSend, AddressesAreLoggedWithTheNumbersOfTheirPathMasked) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://127.0.0.1:8787/avatar/4503599627370493.bmp",
       "http://127.0.0.1:8787/avatar/***93.bmp"},
      {"https://cdn.example.com/u/12345/head/67.png",
       "https://cdn.example.com/u/***45/head/***.png"},
      {"http://127.0.0.1:8787/", "http://127.0.0.1:8787/"},
      {"avatar/100001.bmp", "avatar/***01.bmp"},
      {"", ""},
  };
  for (const auto& [address, masked] : cases) EXPECT_EQ(LogMask::MaskAddress(address), masked);
}
