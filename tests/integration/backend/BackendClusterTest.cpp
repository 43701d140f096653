// Many backend instances on one PostgreSQL database behind HAProxy, and a primary lost under
// load: every rule holds in total across instances, and no acknowledged grant is lost.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "BackendProcess.h"
#include "Digest.h"
#include "SignedToken.h"
#include "Store.h"
#include "tests/support/TestHaproxy.h"
#include "tests/support/TestPostgres.h"

namespace redslice::backend {
namespace {

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;
using testing_support::TestHaproxy;
using testing_support::TestPostgres;

// Caps and rates small enough to race past (a test may change the limits).
constexpr const char* kRules = R"({"utcOffsetMinutes": 0,
  "limits": {"grantsPerAccountPerMinute": 30, "grantsPerDevicePerMinute": 100000,
             "signupsPerAddressPerHour": 100, "unknownUidsPerAddressPerMinute": 100000},
  "grants": {"bottom": {"dailyCap": 100000}}, "instantWithdrawBelow": 1,
  "fruitSlice": {"dailyCap": 10, "perMinute": 100000, "pacedToPlay": false}})";

void Figure(const std::string& name, double value) {
  std::printf("cluster: %s = %g\n", name.c_str(), value);
  ::testing::Test::RecordProperty(name, std::to_string(value));
}

// `riskToken` goes in the "X-Risk-Token" header, as the game sends it with requests whose
// record carries no token (none when empty).
Json PostTo(int port, const std::string& path, const Json& body,
            const std::string& riskToken = {}) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5);
  client.set_read_timeout(15);
  httplib::Headers headers;
  if (!riskToken.empty()) headers.emplace("X-Risk-Token", riskToken);
  const auto result = client.Post("/" + path, headers, body.dump(), "application/json");
  return result ? Json::parse(result->body, nullptr, false) : Json();
}

// One request on a connection of its own from the loopback address `from` (so the balancer
// sees that client address); the reply's body.
std::string RequestFrom(int port, const char* from, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{}, server{};
  local.sin_family = server.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  server.sin_port = htons(static_cast<std::uint16_t>(port));
  timeval timeout{15, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string reply;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, n);
  }
  ::close(fd);
  const auto body = reply.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

Json PostFrom(int port, const char* from, const std::string& path, const Json& body) {
  const std::string text = body.dump();
  return Json::parse(RequestFrom(port, from,
                                 "POST /" + path +
                                     " HTTP/1.1\r\nHost: backend\r\n"
                                     "Content-Type: application/json\r\nConnection: close\r\n"
                                     "Content-Length: " +
                                     std::to_string(text.size()) + "\r\n\r\n" + text),
                     nullptr, false);
}

bool Paid(const Json& reply) {
  return reply.is_object() && reply.value("mid", 11) != 11;
}

int CodeOf(const Json& reply) {
  return reply.is_object() && reply.value("mid", 0) == 11 ? reply["message"].value("code", 0) : 0;
}

// Runs `body(i)` for i in [0, count) on `count` threads released together.
template <typename Body>
void Race(int count, Body body) {
  std::atomic<int> ready = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < count) std::this_thread::yield();
      body(i);
    });
  }
  for (auto& thread : threads) thread.join();
}

class BackendCluster : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir =
        std::filesystem::temp_directory_path() / ("redslice-cluster-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
    // The instances share one key file, made before any of them starts.
    m_Key = tokens::LoadOrCreateKeyFile(KeyPath());
  }
  void TearDown() override {
    m_Proxy.reset();
    m_Instances.clear();
    m_Standby.reset();
    m_Primary.reset();
    std::filesystem::remove_all(m_Dir);
  }

  std::string KeyPath() const { return (m_Dir / "backend.key").string(); }

  void StartPrimary(const TestPostgres::Settings& settings = {}) {
    std::string error;
    m_Primary = TestPostgres::Create(settings, error);
    ASSERT_TRUE(m_Primary) << error;
    ASSERT_TRUE(m_Primary->CreateDatabase("redslice", error)) << error;
  }

  // `count` instances on `address`, started at once (they migrate the database one at a
  // time) and trusting the balancer's X-Forwarded-For, then HAProxy in front of them.
  void StartInstances(int count, const std::string& address, const Json& limits) {
    Json rules = Json::parse(kRules);
    rules["limits"].update(limits);
    std::ofstream(m_Dir / "rules.json") << rules.dump();
    m_Instances.resize(static_cast<std::size_t>(count));
    std::mutex errors;
    std::string error;
    Race(count, [&](int i) {
      std::string why;
      m_Instances[static_cast<std::size_t>(i)] =
          BackendProcess::Start(REDSLICE_BACKEND_EXE,
                                {"--port", "0", "--db", address, "--key", KeyPath(), "--rules",
                                 (m_Dir / "rules.json").string(), "--threads", "32",
                                 "--db-connections", "8", "--trusted-proxy", "127.0.0.1"},
                                why);
      std::lock_guard lock(errors);
      if (!why.empty()) error += why + "\n";
    });
    ASSERT_TRUE(error.empty()) << error;
    std::vector<int> ports;
    for (const auto& instance : m_Instances) ports.push_back(instance->Port());
    m_Proxy = TestHaproxy::Start(ports, error);
    ASSERT_TRUE(m_Proxy) << error;
  }

  int InstancePort(int i) const {
    return m_Instances[static_cast<std::size_t>(i) % m_Instances.size()]->Port();
  }

  std::int64_t Login(const DeviceSigner& device) const {
    const Json reply = PostTo(m_Proxy->Port(), "fruit/user/login",
                              {{"code", device.WeChatCode(WallClockMs())},
                               {"blackBox", device.RiskToken(WallClockMs())}});
    return Paid(reply) ? reply["message"]["data"]["uid"].get<std::int64_t>() : 0;
  }

  static Json Grant(std::int64_t uid, int type, const std::string& token) {
    Json request = {{"uid", uid}, {"type", type}, {"blackBox", token}};
    if (type == 1 || type == 4) request["adId"] = 946;
    return request;
  }

  std::filesystem::path m_Dir;
  std::string m_Key;
  std::unique_ptr<TestPostgres> m_Primary, m_Standby;
  std::vector<std::unique_ptr<BackendProcess>> m_Instances;
  std::unique_ptr<TestHaproxy> m_Proxy;
};

TEST_F(BackendCluster, FourInstancesHoldEveryRuleInTotal) {
  ASSERT_NO_FATAL_FAILURE(StartPrimary());
  ASSERT_NO_FATAL_FAILURE(
      StartInstances(4, m_Primary->Uri("redslice"), {{"signupsPerAddressPerHour", 5}}));
  EXPECT_EQ(m_Proxy->InstancesUp(), 4);
  // The client's address reaches every instance through the balancer.
  EXPECT_NE(RequestFrom(m_Proxy->Port(), "127.0.0.2",
                        "GET /ip/lookup HTTP/1.1\r\nHost: backend\r\nConnection: close\r\n\r\n")
                .find(R"("cip":"127.0.0.2")"),
            std::string::npos);
  const DeviceSigner bubbles(m_Key, "bubbles"), gifts(m_Key, "gifts"), levels(m_Key, "levels");
  const std::int64_t bubbleUid = Login(bubbles), giftUid = Login(gifts), levelUid = Login(levels);
  ASSERT_TRUE(bubbleUid && giftUid && levelUid);
  // The same device through another instance is the same account.
  EXPECT_EQ(Login(bubbles), bubbleUid);

  // The bubble cap (20 a day) is the account's, not each instance's.
  std::atomic<int> bubblesPaid = 0, paidRows = 0;
  Race(40, [&](int) {
    if (Paid(PostTo(m_Proxy->Port(), "fruit/user/getReward",
                    Grant(bubbleUid, 1, bubbles.VideoToken(WallClockMs(), 946))))) {
      ++bubblesPaid;
    }
  });
  EXPECT_EQ(bubblesPaid.load(), 20);
  paidRows += bubblesPaid.load();

  // One token sent to every instance at once is paid once; sent again, it is refused by all.
  const std::string once = bubbles.RiskToken(WallClockMs());
  std::atomic<int> replaysPaid = 0, replaysRefused = 0;
  Race(8, [&](int i) {
    const Json reply = PostTo(InstancePort(i), "fruit/user/getReward", Grant(bubbleUid, 2, once));
    Paid(reply) ? ++replaysPaid : replaysRefused += CodeOf(reply) == 409;
  });
  EXPECT_EQ(replaysPaid.load(), 1);
  EXPECT_EQ(replaysRefused.load(), 7);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(CodeOf(PostTo(InstancePort(i), "fruit/user/getReward", Grant(bubbleUid, 2, once))),
              409);
  }
  paidRows += replaysPaid.load();

  // A once-only gift raced on every instance pays once; its 3000 gold then covers exactly one
  // 0.30 yuan withdrawal (held for review here: its money is reserved), however many race.
  std::atomic<int> giftsPaid = 0, withdrawalsPaid = 0;
  Race(8, [&](int i) {
    giftsPaid += Paid(PostTo(InstancePort(i), "fruit/user/newcomerPackage", {{"uid", giftUid}},
                             gifts.RiskToken(WallClockMs())));
  });
  Race(8, [&](int i) {
    withdrawalsPaid += Paid(PostTo(InstancePort(i), "fruit/withdrawDeposit/returnMoney",
                                   {{"uid", giftUid}, {"returnMoneyId", 2}, {"type", 2}},
                                   gifts.RiskToken(WallClockMs())));
  });
  EXPECT_EQ(giftsPaid.load(), 1);
  EXPECT_EQ(withdrawalsPaid.load(), 1);
  paidRows += giftsPaid.load() + withdrawalsPaid.load();
  // Two operators decide on it at once, from two machines: one decision is taken (one ledger
  // row), the other finds it decided.
  std::atomic<int> decided = 0;
  Race(2, [&](int i) {
    decided +=
        RunToExit(REDSLICE_BACKEND_EXE, {"--db", m_Primary->Uri("redslice"), "--key", KeyPath(),
                                         "withdrawals", i == 0 ? "approve" : "reject", "1"}) == 0;
  });
  EXPECT_EQ(decided.load(), 1);
  paidRows += 1;

  // Level-end claims: the daily cap (10 here) holds across instances.
  std::atomic<int> claimsPaid = 0;
  Race(30, [&](int i) {
    claimsPaid += Paid(PostTo(InstancePort(i), "fruit/user/getReward",
                              {{"uid", levelUid}, {"type", 3}, {"redPacket", 2}, {"adId", 0}},
                              levels.RiskToken(WallClockMs())));
  });
  EXPECT_EQ(claimsPaid.load(), 10);
  paidRows += claimsPaid.load();

  // The grants per account and minute (30 here) are one bucket in the database: racing
  // instances take from it in turn. (Half a request refills per second the race lasts.)
  const DeviceSigner rates(m_Key, "rates");
  const std::int64_t rateUid = Login(rates);
  std::atomic<int> ratedPaid = 0;
  Race(40, [&](int i) {
    ratedPaid += Paid(PostTo(InstancePort(i), "fruit/user/getReward",
                             Grant(rateUid, 2, rates.RiskToken(WallClockMs()))));
  });
  EXPECT_GE(ratedPaid.load(), 30);
  EXPECT_LE(ratedPaid.load(), 31);
  paidRows += ratedPaid.load();

  // Sign-ups from one client address (5 an hour here), raced through the balancer from new
  // devices: the address's one bucket, even before it exists, lets exactly 5 through.
  std::atomic<int> signups = 0;
  Race(12, [&](int i) {
    const DeviceSigner device(m_Key, "farm-" + std::to_string(i));
    signups += Paid(PostFrom(m_Proxy->Port(), "127.0.0.3", "fruit/user/login",
                             {{"code", device.WeChatCode(WallClockMs())},
                              {"blackBox", device.RiskToken(WallClockMs())}}));
  });
  EXPECT_EQ(signups.load(), 5);

  Store store(m_Primary->Uri("redslice"), 1);
  const LedgerAudit audit = store.Audit();
  EXPECT_EQ(audit.mismatches, 0);
  EXPECT_EQ(audit.rows, paidRows.load());
  Figure("instances", 4);
  Figure("ledger_rows", static_cast<double>(audit.rows));
  Figure("ledger_mismatches", static_cast<double>(audit.mismatches));
}

TEST_F(BackendCluster, APromotedStandbyKeepsEveryAcknowledgedGrant) {
  ASSERT_NO_FATAL_FAILURE(StartPrimary());
  std::string error;
  m_Standby = TestPostgres::CreateStandby(*m_Primary, "standby1", error);
  ASSERT_TRUE(m_Standby) << error;
  // From here every commit waits until the standby has it too.
  ASSERT_TRUE(m_Primary->Sql("ALTER SYSTEM SET synchronous_standby_names = 'standby1'", error));
  ASSERT_TRUE(m_Primary->Sql("ALTER SYSTEM SET synchronous_commit = on", error));
  ASSERT_TRUE(m_Primary->Sql("SELECT pg_reload_conf()", error)) << error;
  for (int i = 0;
       i < 100 && m_Primary->Query("SELECT sync_state FROM pg_stat_replication") != "sync"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(m_Primary->Query("SELECT sync_state FROM pg_stat_replication"), "sync");
  const std::string address =
      "postgresql://redslice@127.0.0.1:" + std::to_string(m_Primary->Port()) +
      ",127.0.0.1:" + std::to_string(m_Standby->Port()) +
      "/redslice?target_session_attrs=read-write&connect_timeout=2";
  ASSERT_NO_FATAL_FAILURE(StartInstances(2, address, {{"grantsPerAccountPerMinute", 100000}}));

  constexpr int kClients = 16;
  std::vector<DeviceSigner> devices;
  std::vector<std::int64_t> uids;
  for (int i = 0; i < kClients; ++i) {
    devices.emplace_back(m_Key, "failover-" + std::to_string(i));
    uids.push_back(Login(devices.back()));
    ASSERT_NE(uids.back(), 0);
  }
  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::set<int> otherCodes;
  std::atomic<int> unavailable = 0, acknowledgedAfterKill = 0;
  std::atomic<bool> killed = false, stop = false;
  std::atomic<std::int64_t> firstPaidAfterKillMs = 0, killedAtMs = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", m_Proxy->Port());
      client.set_read_timeout(15);
      for (int n = 0; n < 100'000 && !stop; ++n) {
        const std::int64_t sentAtMs = WallClockMs();
        const std::string token = devices[c].RiskToken(sentAtMs);
        const auto result = client.Post("/fruit/user/getReward", Grant(uids[c], 2, token).dump(),
                                        "application/json");
        const Json reply = result ? Json::parse(result->body, nullptr, false) : Json();
        std::lock_guard lock(mutex);
        if (Paid(reply)) {
          acknowledged.push_back(token);
          if (killed) ++acknowledgedAfterKill;
          // Sent after the kill, it can only have been served by the promoted standby.
          std::int64_t none = 0;
          if (killed && sentAtMs > killedAtMs) {
            firstPaidAfterKillMs.compare_exchange_strong(none, WallClockMs());
          }
        } else if (CodeOf(reply) == 503) {
          ++unavailable;
        } else {
          otherCodes.insert(CodeOf(reply));
        }
      }
    });
  }
  const auto waitFor = [&](auto done, int seconds) {
    const auto deadline = SteadyClock::now() + std::chrono::seconds(seconds);
    while (!done() && SteadyClock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  waitFor([&] { return std::lock_guard(mutex), acknowledged.size() >= 300; }, 20);
  std::size_t acknowledgedBeforeKill = 0;
  {
    std::lock_guard lock(mutex);
    m_Primary->Kill();
    killedAtMs = WallClockMs();
    killed = true;
    acknowledgedBeforeKill = acknowledged.size();
  }
  // As a failure detector would: a moment to notice, then the standby is promoted.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(m_Standby->Promote(error)) << error;
  waitFor([&] { return acknowledgedAfterKill.load() >= 200; }, 30);
  stop = true;
  for (auto& thread : clients) thread.join();

  ASSERT_GE(acknowledgedAfterKill.load(), 200) << "the instances did not reconnect";
  EXPECT_GT(unavailable.load(), 0) << "requests while no primary were refused with 503";
  EXPECT_TRUE(otherCodes.empty()) << ::testing::PrintToString(otherCodes);
  Store store(m_Standby->Uri("redslice"), 1);
  int lost = 0;
  store.Run([&] {
    for (const auto& token : acknowledged) lost += store.KeyUsed(Sha256Hex(token)) ? 0 : 1;
    return false;
  });
  const LedgerAudit audit = store.Audit();
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(audit.mismatches, 0);
  // Rows beyond the acknowledged ones are commits whose reply the kill cut off.
  EXPECT_GE(audit.rows, static_cast<std::int64_t>(acknowledged.size()));
  Figure("acknowledged_before_kill", static_cast<double>(acknowledgedBeforeKill));
  Figure("acknowledged_total", static_cast<double>(acknowledged.size()));
  Figure("acknowledged_lost", lost);
  Figure("refused_503", unavailable.load());
  Figure("ledger_rows", static_cast<double>(audit.rows));
  Figure("ledger_mismatches", static_cast<double>(audit.mismatches));
  Figure("outage_seconds", double(firstPaidAfterKillMs.load() - killedAtMs) / 1000.0);
}

}  // namespace
}  // namespace redslice::backend
