/*
 * Drives NetManager's connection monitor with scripted probes in place of real pings. Monitor
 * installs a probe factory and four callbacks on the NetManager singleton, and all of them append
 * to one trace, so a test can compare the exact order of probes and events. Connect starts the
 * cycle, and stepping the headless app moves it on. The last two tests look at the debug overlay
 * and at host name lookup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/LoopManager.h"
#include "engine/time/Time.h"
#include "net/NetManager.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalServer.h"

namespace {

using Outcome = engine::web::PingProbe::Outcome;

// A probe that ends as told, after `polls` checks (never when polls < 0).
class FakeProbe final : public engine::web::PingProbe {
 public:
  // checks belongs to the caller and is shared by successive probes, so it counts polls over the
  // whole run and must outlive the probes.
  FakeProbe(Outcome outcome, int polls, int* checks)
      : m_Outcome(outcome), m_Polls(polls), m_Checks(checks) {}
  // The check that takes m_Polls below zero is the one that reports done. With polls 2 the counter
  // goes 1, 0, -1, so the third check returns true; with polls 0 the first one does.
  bool IsDone() override {
    ++*m_Checks;
    return m_Polls >= 0 && --m_Polls < 0;
  }
  int Time() const override { return m_Polls < 0 && m_Outcome == Outcome::Answered ? 12 : -1; }
  Outcome Result() const override { return m_Polls < 0 ? m_Outcome : Outcome::Pending; }
  const std::string& Error() const override { return m_Error; }

 private:
  Outcome m_Outcome;
  int m_Polls;
  int* m_Checks;
  std::string m_Error = "fake probe";
};

// The callbacks and the probe factory capture this, so a Monitor must stay alive, and in place,
// for as long as NetManager may still call them.
struct Monitor {
  std::vector<std::string> trace;
  int checks = 0;
  Monitor(Outcome outcome, int polls) {
    NetManager& net = NetManager::Instance();
    // Differs from the address the tests pass to Connect, so the trace shows which of the two a
    // probe went to.
    net.DefaultPingAddress("127.0.0.2");
    net.SetPingStarter([this, outcome, polls](const std::string& address) {
      trace.push_back("probe " + address);
      return std::make_unique<FakeProbe>(outcome, polls, &checks);
    });
    for (auto [name, slot] :
         {std::pair{"timeout", &net.onTimeout}, std::pair{"connected", &net.onConnected},
          std::pair{"disconnected", &net.onDisConnected},
          std::pair{"reconnected", &net.onReConnected}})
      *slot = [this, n = std::string(name)] { trace.push_back(n); };
  }
};

}  // namespace

TEST(NetMonitor, ASilentPingTimesOutAfter31WaitsThenReconnectsToTheDefaultAddress) {
  testing_support::HeadlessApp app;
  // Polls of -1 keep IsDone false for good, which leaves the time-out as the only way out of the
  // wait.
  Monitor m(Outcome::Answered, -1);
  NetManager& net = NetManager::Instance();
  const auto start = std::chrono::steady_clock::now();
  net.Connect("127.0.0.1");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return m.trace.size() >= 3; }));
  EXPECT_EQ(m.trace, (std::vector<std::string>{"probe 127.0.0.1", "timeout", "disconnected"}));
  EXPECT_EQ(m.checks, 31) << "one check before each of the 31 waits";
  // Headless frames come far faster than real time; the time-out is the outside world's.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  EXPECT_FALSE(net.HasNet());
  // The delay before reconnecting is measured on the engine's clock, unlike the time-out, which is
  // compared with steady_clock. The 1e-6 allows for rounding in the sum of frame times.
  double before = engine::Time::SinceStart();
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return m.trace.size() >= 4; }));
  EXPECT_EQ(m.trace[3], "probe 127.0.0.2");
  EXPECT_GE(engine::Time::SinceStart() - before, 1.0 - 1e-6) << "the reconnect waits one second";
}

// After the first answer the trace gains only probes, so "connected" marks a change of state and
// not each answered ping.
TEST(NetMonitor, AnAnsweredPingReportsConnectedOnceAndKeepsProbing) {
  testing_support::HeadlessApp app;
  Monitor m(Outcome::Answered, 2);
  NetManager& net = NetManager::Instance();
  net.Connect("127.0.0.1");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return m.trace.size() >= 4; }));
  EXPECT_EQ(m.trace, (std::vector<std::string>{"probe 127.0.0.1", "connected", "probe 127.0.0.1",
                                               "probe 127.0.0.1"}));
  EXPECT_EQ(net.PingValue(), 12);
  // Whether the machine running the test has a network varies, so the two answers are compared
  // with each other and not with a fixed value.
  EXPECT_EQ(net.HasNet(), net.CheckNetworkSignal());
}

// An Unavailable result ends the wait on the first check, so "disconnected" comes without a
// "timeout" before it, and the probe's own error text goes into the warning.
TEST(NetMonitor, AProbeThatCannotPingCountsAsNoNetwork) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  Monitor m(Outcome::Unavailable, 0);
  NetManager::Instance().Connect("127.0.0.1");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return m.trace.size() >= 2; }));
  EXPECT_EQ(m.trace, (std::vector<std::string>{"probe 127.0.0.1", "disconnected"}));
  EXPECT_FALSE(NetManager::Instance().HasNet());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ping of 127.0.0.1 failed: fake probe"));
}

TEST(NetMonitor, TheOverlayLaysOutFourLabelsWhileDebugIsOn) {
  testing_support::HeadlessApp app;
  Monitor m(Outcome::Answered, 0);
  NetManager& net = NetManager::Instance();
  net.Connect("127.0.0.1");
  net.Connect("127.0.0.1");
  // Waits for the second trace entry as well as the labels, so that the first probe has been
  // answered before "Ping: 12ms" is expected.
  ASSERT_TRUE(
      web_test::StepUntil(app, [&] { return !net.GUILabels().empty() && m.trace.size() >= 2; }));
  const auto& labels = net.GUILabels();
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].text, "Ping: 12ms");
  EXPECT_TRUE(labels[1].text == "已连接Wifi/Other" || labels[1].text == "已连接运营商网络" ||
              labels[1].text == "未连接任何网络");
  EXPECT_EQ(labels[2].text, net.CheckNetworkSignal() ? "连接状态: 已连接" : "连接状态: 未连接");
  // The rows are 50 apart, starting at 20: y is 20, 70, 120 and 170.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(labels[i].rect.y, 20.0f + 50.0f * i);
  EXPECT_EQ(labels[0].rect.width, app.App().Config().designWidth - 40.0f);
  EXPECT_EQ(LoopManager::Instance().Controller().onGUIEvent.Count(), 1u)
      << "one overlay however often Connect runs";
  // The debug switch belongs to the singleton and would otherwise stay on after this test.
  net.ActiveDebug(false);
}

// An empty host is expected to give the loopback address, like "localhost". Either address family
// is accepted, because the system's resolver decides which one comes first.
TEST(NetMonitor, HostAddressesResolveWithoutBlocking) {
  testing_support::HeadlessApp app;
  std::vector<std::string> seen;
  NetManager::Instance().GetHostAddress("localhost", [&](std::string a) { seen.push_back(a); });
  NetManager::Instance().GetHostAddress("", [&](std::string a) { seen.push_back(a); });
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return seen.size() == 2; }));
  for (const std::string& a : seen) EXPECT_TRUE(a == "127.0.0.1" || a == "::1") << a;
}
