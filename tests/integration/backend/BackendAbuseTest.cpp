// The reference backend as an attacker meets it: a scripted client on loopback (every loop
// bounded in count and time) against the real executable. Each outcome is printed as a
// figure ("abuse: <name> = <value>") and recorded as a test property.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "BackendProcess.h"
#include "Digest.h"
#include "Store.h"
#include "tests/support/TestDatabase.h"

namespace redslice::backend {
namespace {

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

void Figure(const std::string& name, double value) {
  std::printf("abuse: %s = %g\n", name.c_str(), value);
  ::testing::Test::RecordProperty(name, std::to_string(value));
}

// Kilobytes of the child's resident memory now ("VmRSS") or at its peak ("VmHWM").
long MemoryKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// A TCP connection to 127.0.0.1:port from the loopback address `from`; -1 on failure.
int Connect(int port, const char* from = "127.0.0.1") {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

class BackendAbuse : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = std::filesystem::temp_directory_path() / ("backend-abuse-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
    m_Database = std::make_unique<testing_support::TestDatabase>(m_Dir);
    Launch();
  }
  void TearDown() override {
    m_Backend.reset();
    m_Database.reset();
    std::filesystem::remove_all(m_Dir);
  }
  void Launch() {
    std::string error;
    std::vector<std::string> args = {"--port", "0"};
    const auto db = m_Database->Args();
    args.insert(args.end(), db.begin(), db.end());
    m_Backend = BackendProcess::Start(REDSLICE_BACKEND_EXE, args, error);
    ASSERT_TRUE(m_Backend) << error;
  }
  const std::string& DbPath() const { return m_Database->Target(); }
  DeviceSigner Device(const std::string& name) const {
    return DeviceSigner::FromKeyFile(m_Backend->KeyPath(), name);
  }
  // `riskToken` goes in the "X-Risk-Token" header (none when empty).
  Json Post(const std::string& path, const Json& body, const std::string& riskToken = {}) const {
    httplib::Client client("127.0.0.1", m_Backend->Port());
    httplib::Headers headers;
    if (!riskToken.empty()) headers.emplace("X-Risk-Token", riskToken);
    const auto result = client.Post("/" + path, headers, body.dump(), "application/json");
    return result ? Json::parse(result->body, nullptr, false) : Json();
  }
  // A normal request of a player (its bubble count, with its device's header token): how long
  // it took, in ms; negative when it was not served.
  double NormalRequestMs(std::int64_t uid, const DeviceSigner& device) const {
    const auto start = SteadyClock::now();
    const Json reply =
        Post("fruit/user/getQiPaoCount", {{"uid", uid}}, device.RiskToken(WallClockMs()));
    const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    return reply.value("mid", 0) == 15 ? ms : -1;
  }
  double Minted(const LedgerAudit& before, const LedgerAudit& after) const {
    return double((after.grantedRed + after.grantedGold) -
                  (before.grantedRed + before.grantedGold)) /
           10000.0;
  }
  static bool Paid(const Json& reply) { return reply.value("mid", 11) != 11; }
  // Every request naming only a uid, as the game sends it.
  static std::vector<std::pair<std::string, Json>> UidOnlyRequests(std::int64_t uid) {
    return {
        {"fruit/user/newcomerPackage", {{"uid", uid}}},
        {"fruit/user/savingPot", {{"uid", uid}}},
        {"fruit/withdrawDeposit/getCount", {{"uid", uid}}},
        {"fruit/withdrawDeposit/returnMoney", {{"uid", uid}, {"returnMoneyId", 1}, {"type", 1}}},
        {"fruit/withdrawDeposit/returnMoney", {{"uid", uid}, {"returnMoneyId", 2}, {"type", 2}}},
        {"fruit/withdrawDeposit/query", {{"uid", uid}}},
        {"fruit/user/getQiPaoCount", {{"uid", uid}}},
        {"fruit/netease/check", {{"uid", uid}}},
        {"fruit/user/getReward", {{"uid", uid}, {"redPacket", 40}, {"adId", 0}, {"type", 3}}},
    };
  }
  std::int64_t Login(const DeviceSigner& device) const {
    const Json reply = Post("fruit/user/login", {{"code", device.WeChatCode(WallClockMs())},
                                                 {"blackBox", device.RiskToken(WallClockMs())}});
    return reply.value("mid", 0) == 12 ? reply["message"]["data"]["uid"].get<std::int64_t>() : 0;
  }
  static Json Grant(std::int64_t uid, int type, const std::string& token) {
    Json request = {{"uid", uid}, {"type", type}, {"blackBox", token}};
    if (type == 1 || type == 4) request["adId"] = 946;
    return request;
  }
  LedgerAudit Audit() const {
    Store store(DbPath());
    return store.Audit();
  }

  std::filesystem::path m_Dir;
  std::unique_ptr<testing_support::TestDatabase> m_Database;
  std::unique_ptr<BackendProcess> m_Backend;
};

// Without the key an attacker can neither mint money nor act as another player; with a cloned
// native layer (the key) it still gets nothing a real player would not.
TEST_F(BackendAbuse, ForgedReplayedForeignAndVideolessRequestsMintNothing) {
  const DeviceSigner victimPhone = Device("victim-phone");
  const DeviceSigner attackerPhone = Device("attacker-phone");
  const std::int64_t victim = Login(victimPhone);
  const std::int64_t attacker = Login(attackerPhone);
  ASSERT_TRUE(victim && attacker);
  // What the victim legitimately earns: one watched video; its request is seen on the wire.
  const std::string captured = victimPhone.VideoToken(WallClockMs(), 946);
  ASSERT_TRUE(Paid(Post("fruit/user/getReward", Grant(victim, 4, captured))));
  const LedgerAudit legit = Audit();

  int paidAttacks = 0, attacks = 0;
  const auto attack = [&](const Json& request) {
    ++attacks;
    paidAttacks += Paid(Post("fruit/user/getReward", request)) ? 1 : 0;
  };
  const DeviceSigner guessedKey(std::string(32, '\0'), "attacker-phone");
  for (int type : {1, 2, 4, 5}) {
    for (int i = 0; i < 10; ++i) {
      attack(Grant(attacker, type, "rise-" + std::to_string(i)));                 // random text
      attack(Grant(attacker, type, guessedKey.VideoToken(WallClockMs(), 946)));   // forged
      attack(Grant(victim, type, captured));                                      // replayed
      attack(Grant(attacker, type, victimPhone.VideoToken(WallClockMs(), 946)));  // foreign
    }
    // A cloned native layer without a watched video, for the grants that need one.
    if (type != 2) attack(Grant(attacker, type, attackerPhone.RiskToken(WallClockMs())));
  }
  for (const std::int64_t claim : {42, 600, 1'000'000}) {  // the first level gives at most 40
    attack({{"uid", attacker}, {"type", 3}, {"redPacket", claim}, {"adId", 0}});
  }
  // Withdrawals gated on watched videos, from an account that watched none.
  for (int option : {3, 4}) {
    const Json reply = Post("fruit/withdrawDeposit/returnMoney",
                            {{"uid", attacker}, {"returnMoneyId", option}, {"type", 2}});
    ++attacks;
    paidAttacks += Paid(reply) ? 1 : 0;
  }
  const LedgerAudit after = Audit();
  const double minted =
      double((after.grantedRed + after.grantedGold) - (legit.grantedRed + legit.grantedGold)) /
      10000.0;
  Figure("attack requests", attacks);
  Figure("attack requests paid", paidAttacks);
  Figure("money minted (yuan)", minted);
  EXPECT_EQ(paidAttacks, 0);
  EXPECT_EQ(minted, 0);
  EXPECT_EQ(after.mismatches, 0);
}

TEST_F(BackendAbuse, NoOneActsAsAnotherPlayerOrFindsTheirUid) {
  const DeviceSigner victimPhone = Device("victim-phone");
  const std::string code = victimPhone.WeChatCode(WallClockMs());
  const std::string loginToken = victimPhone.RiskToken(WallClockMs());
  const Json login = Post("fruit/user/login", {{"code", code}, {"blackBox", loginToken}});
  ASSERT_EQ(login.value("mid", 0), 12);
  const std::int64_t victim = login["message"]["data"]["uid"];
  const DeviceSigner thiefPhone = Device("thief-phone");
  Login(thiefPhone);

  int impersonations = 0;
  const auto tryAs = [&](const std::string& path, const Json& request) {
    const Json reply = Post(path, request);
    impersonations += reply.value("mid", 11) != 11 ? 1 : 0;
  };
  // The victim's own login, replayed; the victim's code with the thief's token.
  tryAs("fruit/user/login", {{"code", code}, {"blackBox", loginToken}});
  tryAs("fruit/user/login", {{"code", code}, {"blackBox", thiefPhone.RiskToken(WallClockMs())}});
  // Token logins by the victim's uid: random, forged, foreign and replayed tokens.
  const DeviceSigner forger(std::string(32, 'x'), "victim-phone");
  for (const std::string& token : {std::string("rise-1"), forger.RiskToken(WallClockMs()),
                                   thiefPhone.RiskToken(WallClockMs()), loginToken}) {
    tryAs("fruit/user/getUserMessage", {{"uid", victim}, {"blackBox", token}});
  }
  Figure("impersonations", impersonations);
  EXPECT_EQ(impersonations, 0);

  // Enumeration: sequential uids (the old scheme) and uids next to a known one.
  int found = 0, probes = 0;
  for (std::int64_t guess = 100001; guess < 100031; ++guess, ++probes) {
    found += Post("fruit/user/getQiPaoCount", {{"uid", guess}}).value("mid", 11) == 15 ? 1 : 0;
  }
  for (std::int64_t delta = -15; delta <= 15; ++delta, ++probes) {
    if (delta == 0) continue;
    found +=
        Post("fruit/user/getQiPaoCount", {{"uid", victim + delta}}).value("mid", 11) == 15 ? 1 : 0;
  }
  Figure("uid probes", probes);
  Figure("uids found", found);
  EXPECT_EQ(found, 0);
}

TEST_F(BackendAbuse, MassAccountCreationFromOneAddressIsCapped) {
  int created = 0;
  constexpr int kAttempts = 100;
  for (int i = 0; i < kAttempts; ++i) created += Login(Device("farm-" + std::to_string(i))) ? 1 : 0;
  Figure("accounts created of 100 sign-ups from one address", created);
  EXPECT_LE(created, 20);
  EXPECT_GT(created, 0);
}

TEST_F(BackendAbuse, AFiftyMegabyteChunkedBodyIsCutOffEarly) {
  const pid_t pid = m_Backend->Pid();
  const long peakBefore = MemoryKb(pid, "VmHWM");
  const int fd = Connect(m_Backend->Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd,
                      "POST /fruit/user/getReward HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
  std::size_t sent = 0;
  constexpr std::size_t kAttack = 50u << 20;
  while (sent < kAttack && SendAll(fd, chunk)) sent += 0x10000;
  char reply[256] = {};
  const ssize_t got = recv(fd, reply, sizeof reply - 1, 0);
  close(fd);
  const long peakAfter = MemoryKb(pid, "VmHWM");
  Figure("chunked body bytes sent before the cut (KiB)", double(sent) / 1024.0);
  Figure("backend peak memory growth under the body attack (MB)",
         double(peakAfter - peakBefore) / 1024.0);
  EXPECT_LT(sent, kAttack);
  // The goal is the figure (at most +5 MB in a release build); the check only catches a body
  // read whole, with room for a sanitizer's own overhead.
  EXPECT_LE(peakAfter - peakBefore, 25 * 1024);
  if (got > 0) {
    EXPECT_NE(std::string(reply).find(" 413 "), std::string::npos) << reply;
  }
}

TEST_F(BackendAbuse, TwoHundredSlowSocketsDoNotDelayANormalRequest) {
  // From another loopback address, one header byte at a time.
  std::vector<int> slow;
  for (int i = 0; i < 200; ++i) {
    const int fd = Connect(m_Backend->Port(), "127.0.0.2");
    if (fd >= 0) slow.push_back(fd);
  }
  double worstMs = 0;
  httplib::Client client("127.0.0.1", m_Backend->Port());
  const char* header = "POST /fruit/user/getNow HTTP/1.1\r\n";
  for (int round = 0; round < 10; ++round) {
    for (int fd : slow) send(fd, header + round, 1, MSG_NOSIGNAL);
    const auto start = SteadyClock::now();
    const auto reply = client.Post("/fruit/user/getNow", "", "application/json");
    const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Json::parse(reply->body).value("mid", 0), 10);
    worstMs = std::max(worstMs, ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The address's connections beyond its cap were closed at once.
  int open = 0;
  for (int fd : slow) {
    char byte;
    const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
    open += got < 0 && errno == EAGAIN ? 1 : 0;
    close(fd);
  }
  Figure("slow sockets connected", double(slow.size()));
  Figure("slow sockets still held by the backend", open);
  Figure("normal request under 200 slow sockets, worst of 10 (ms)", worstMs);
  // The goal is the figure (within 100 ms); the check only catches a request held up until
  // the slow sockets time out, without timing a loaded machine.
  EXPECT_LT(worstMs, 5000);
  EXPECT_LE(open, 64);
}

TEST_F(BackendAbuse, KillNineUnderLoadLosesNoAcknowledgedGrant) {
  constexpr int kClients = 8;
  std::vector<DeviceSigner> phones;
  std::vector<std::int64_t> uids;
  for (int i = 0; i < kClients; ++i) {
    phones.push_back(Device("phone-" + std::to_string(i)));
    uids.push_back(Login(phones.back()));
  }
  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::atomic<int> sent = 0;
  std::atomic<bool> stop = false;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", m_Backend->Port());
      client.set_keep_alive(true);
      // Bottom red packets: no video needed and a cap of 100 a day, the bound of this loop.
      for (int i = 0; i < 100 && !stop; ++i) {
        const std::string token = phones[std::size_t(c)].RiskToken(WallClockMs());
        ++sent;
        const auto reply =
            client.Post("/fruit/user/getReward", Grant(uids[std::size_t(c)], 2, token).dump(),
                        "application/json");
        if (!reply) break;
        if (Json::parse(reply->body, nullptr, false).value("mid", 0) == 2) {
          std::lock_guard lock(mutex);
          acknowledged.push_back(token);
        }
      }
    });
  }
  const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
  while (SteadyClock::now() < deadline) {
    {
      std::lock_guard lock(mutex);
      if (acknowledged.size() >= 200) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(m_Backend->Stop(SIGKILL), 128 + SIGKILL);
  stop = true;
  for (auto& thread : clients) thread.join();

  Store store(DbPath());
  int lost = 0;
  store.Run([&] {
    for (const auto& token : acknowledged) lost += store.KeyUsed(Sha256Hex(token)) ? 0 : 1;
    return false;
  });
  const LedgerAudit audit = store.Audit();
  const auto rows = audit.rows;
  Figure("grants acknowledged before kill -9", double(acknowledged.size()));
  Figure("acknowledged grants lost", lost);
  Figure("ledger rows after restart", double(rows));
  EXPECT_GT(acknowledged.size(), 0u);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(audit.mismatches, 0);
  EXPECT_GE(rows, std::int64_t(acknowledged.size()));
  EXPECT_LE(rows, std::int64_t(sent));  // nothing but the grants that were asked for
}

// With a victim's uid alone (and whatever token an attacker can make or catch) nothing of the
// victim's is read or moved: balances, withdrawal history, a withdrawal, the pot, the newcomer
// package, the day's level-end allowance.
TEST_F(BackendAbuse, AUidAloneReadsAndMovesNothing) {
  const DeviceSigner victimPhone = Device("victim-phone");
  const DeviceSigner attackerPhone = Device("attacker-phone");
  const std::int64_t victim = Login(victimPhone);
  ASSERT_TRUE(victim && Login(attackerPhone));
  ASSERT_TRUE(Paid(
      Post("fruit/user/getReward", Grant(victim, 4, victimPhone.VideoToken(WallClockMs(), 946)))));
  // A header the victim's game sent, caught on the wire.
  const std::string caught = victimPhone.RiskToken(WallClockMs());
  ASSERT_TRUE(Paid(Post("fruit/user/getQiPaoCount", {{"uid", victim}}, caught)));
  const LedgerAudit before = Audit();
  const DeviceSigner forger(std::string(32, 'x'), "victim-phone");
  int attacks = 0, served = 0;
  double worstMs = 0;
  for (int round = 0; round < 5; ++round) {
    for (const auto& [path, body] : UidOnlyRequests(victim)) {
      for (const std::string& header : {std::string(), forger.RiskToken(WallClockMs()),
                                        attackerPhone.RiskToken(WallClockMs()), caught}) {
        ++attacks;
        served += Paid(Post(path, body, header)) ? 1 : 0;
      }
    }
    worstMs = std::max(worstMs, NormalRequestMs(victim, victimPhone));
  }
  const LedgerAudit after = Audit();
  Figure("uid-only attack requests", attacks);
  Figure("uid-only attack requests served (accounts read or moved)", served);
  Figure("money moved by uid-only attacks (yuan)", Minted(before, after));
  Figure("victim's request under the uid-only attack, worst of 5 (ms)", worstMs);
  EXPECT_EQ(served, 0);
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.mismatches, 0);
  EXPECT_GE(worstMs, 0) << "the victim is still served";
}

// A fresh account with no video and no play claims level ends at the bound as fast as it can.
TEST_F(BackendAbuse, LevelEndsFasterThanPlayPayNothing) {
  const DeviceSigner phone = Device("script-phone");
  const std::int64_t uid = Login(phone);
  ASSERT_TRUE(uid);
  const LedgerAudit before = Audit();
  int claims = 0, paid = 0;
  double worstMs = 0;
  const auto end = SteadyClock::now() + std::chrono::seconds(4);
  while (SteadyClock::now() < end && claims < 40) {
    ++claims;
    paid += Paid(Post("fruit/user/getReward",
                      {{"uid", uid}, {"redPacket", 40}, {"adId", 0}, {"type", 3}},
                      phone.RiskToken(WallClockMs())))
                ? 1
                : 0;
    worstMs = std::max(worstMs, NormalRequestMs(uid, phone));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Figure("level-end claims at the bound in 4 s", claims);
  Figure("level-end claims paid", paid);
  Figure("money minted by claims faster than play (yuan)", Minted(before, Audit()));
  Figure("normal request while claiming, worst (ms)", worstMs);
  EXPECT_EQ(paid, 0);
}

// Accounts migrated from a schema-1 database: sequential uids, no device, money on them.
TEST_F(BackendAbuse, WalkingOldSequentialUidsFindsNothingToMove) {
  m_Backend.reset();
  for (int uid = 1; uid <= 20; ++uid) {
    std::string error;
    ASSERT_TRUE(m_Database->Exec(
        "INSERT INTO accounts (uid, openid, nick_name, red, gold, "
        "created_at) VALUES (" +
            std::to_string(uid) + ", 'o-old-" + std::to_string(uid) + "', 'old', 9000, 9000, 0)",
        error))
        << error;
  }
  Launch();
  const DeviceSigner walker = Device("walker-phone");
  ASSERT_TRUE(Login(walker));
  int tries = 0, served = 0;
  for (std::int64_t uid = 1; uid <= 20; ++uid) {
    for (const auto& [path, body] : UidOnlyRequests(uid)) {
      ++tries;
      served += Paid(Post(path, body, walker.RiskToken(WallClockMs()))) ? 1 : 0;
    }
    ++tries;
    served += Paid(Post("fruit/user/getUserMessage",
                        {{"uid", uid}, {"blackBox", walker.RiskToken(WallClockMs())}}))
                  ? 1
                  : 0;
  }
  Figure("requests walking old sequential uids", tries);
  Figure("old accounts read or moved", served);
  EXPECT_EQ(served, 0);
  Store store(DbPath());
  std::int64_t moved = 0;
  store.Run([&] {
    for (std::int64_t uid = 1; uid <= 20; ++uid) moved += 9000 - store.FindAccount(uid)->red;
    return false;
  });
  EXPECT_EQ(moved, 0);
}

// Everything a connection sends after a request whose body the server cannot frame, read until
// the server closes it (5 s at most).
std::string RepliesTo(int port, const std::string& bytes) {
  const int fd = Connect(port);
  if (fd < 0 || !SendAll(fd, bytes)) return {};
  std::string replies;
  char buffer[4096];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) replies.append(buffer, got);
  close(fd);
  return replies;
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A body in a coding other than chunked is no body the server reads: answered 400 and the
// connection closed, so what follows is never taken for a request of its own.
TEST_F(BackendAbuse, UnframedBodiesAreRefusedAndNeverSmuggleARequest) {
  const std::string smuggled =
      "POST /fruit/user/getNow HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}";
  const std::string head = "POST /fruit/user/getNow HTTP/1.1\r\nHost: x\r\n";
  const std::string codings[] = {
      "Transfer-Encoding: gzip\r\n",
      "Transfer-Encoding: chunked, gzip\r\n",
      "Transfer-Encoding: identity\r\n",
      "Transfer-Encoding: gzip\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n",
  };
  int smuggledAnswered = 0;
  for (const auto& coding : codings) {
    SCOPED_TRACE(coding);
    const std::string replies = RepliesTo(m_Backend->Port(), head + coding + "\r\n" + smuggled);
    EXPECT_TRUE(replies.starts_with("HTTP/1.1 400 ")) << replies.substr(0, 80);
    smuggledAnswered += CountOf(replies, "HTTP/1.1 ") - 1;
  }
  Figure("smuggled requests answered", smuggledAnswered);
  EXPECT_EQ(smuggledAnswered, 0);
  // Chunked framing still works, on the same kind of connection.
  const std::string chunked = RepliesTo(
      m_Backend->Port(),
      head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + "2\r\n{}\r\n0\r\n\r\n");
  EXPECT_TRUE(chunked.starts_with("HTTP/1.1 200 ")) << chunked.substr(0, 80);
  EXPECT_NE(chunked.find(R"("mid":10)"), std::string::npos);
}

std::filesystem::perms ModeOf(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// The database, its -wal and -shm files and the folders the backend makes are this user's
// alone; a key file another user could have written is refused at start.
TEST_F(BackendAbuse, FilesArePrivateAndAPlantedKeyIsRefused) {
  if (m_Database->IsPostgres()) GTEST_SKIP() << "the database files are SQLite's";
  m_Backend.reset();
  const auto fresh = m_Dir / "fresh" / "data";
  const std::string db = (fresh / "backend.db").string();
  std::string error;
  auto backend = BackendProcess::Start(REDSLICE_BACKEND_EXE, {"--port", "0", "--db", db}, error);
  ASSERT_TRUE(backend) << error;
  const DeviceSigner phone = DeviceSigner::FromKeyFile(backend->KeyPath(), "phone");
  httplib::Client client("127.0.0.1", backend->Port());
  const Json login = {{"code", phone.WeChatCode(WallClockMs())},
                      {"blackBox", phone.RiskToken(WallClockMs())}};
  ASSERT_TRUE(client.Post("/fruit/user/login", login.dump(), "application/json"));
  using std::filesystem::perms;
  const perms owner = perms::owner_read | perms::owner_write;
  int open = 0;
  for (const auto& [path, mode] : std::vector<std::pair<std::filesystem::path, perms>>{
           {m_Dir / "fresh", owner | perms::owner_exec},
           {fresh, owner | perms::owner_exec},
           {db, owner},
           {db + "-wal", owner},
           {db + "-shm", owner},
           {db + ".key", owner}}) {
    SCOPED_TRACE(path.string());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ModeOf(path), mode);
    open += (ModeOf(path) & (perms::group_all | perms::others_all)) != perms::none ? 1 : 0;
  }
  Figure("backend files readable by other users", open);
  backend->Stop();

  // An attacker's key planted in place of the real one, writable by anyone.
  const std::string planted = db + ".key";
  std::filesystem::remove(planted);
  std::ofstream(planted) << std::string(64, 'a') << "\n";
  std::filesystem::permissions(
      planted, perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec));
  int usedPlanted = 0;
  backend = BackendProcess::Start(REDSLICE_BACKEND_EXE, {"--port", "0", "--db", db}, error);
  usedPlanted += backend ? 1 : 0;
  backend.reset();
  // Owned by another user (only root can hand a file to one).
  if (::geteuid() == 0) {
    std::filesystem::permissions(planted, owner);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    backend = BackendProcess::Start(REDSLICE_BACKEND_EXE, {"--port", "0", "--db", db}, error);
    usedPlanted += backend ? 1 : 0;
    backend.reset();
  }
  Figure("planted key files used", usedPlanted);
  EXPECT_EQ(usedPlanted, 0);
}

}  // namespace
}  // namespace redslice::backend
