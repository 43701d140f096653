// The reference backend as an attacker meets it: a scripted client on loopback (every loop
// bounded in count and time) against the real executable. Each outcome is printed as a
// figure ("abuse: <name> = <value>") and recorded as a test property.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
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

// Milliseconds since `since`.
double Elapsed(SteadyClock::time_point since) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - since).count();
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
  // `more` follows the database on the command line; `prefix` (a program and its options)
  // runs the backend, as prlimit does.
  void Launch(const std::vector<std::string>& more = {},
              const std::vector<std::string>& prefix = {}) {
    m_Backend.reset();
    std::string error;
    std::vector<std::string> args(prefix.begin() + (prefix.empty() ? 0 : 1), prefix.end());
    if (!prefix.empty()) args.push_back(REDSLICE_BACKEND_EXE);
    args.insert(args.end(), {"--port", "0"});
    const auto db = m_Database->Args();
    args.insert(args.end(), db.begin(), db.end());
    args.insert(args.end(), more.begin(), more.end());
    m_Backend =
        BackendProcess::Start(prefix.empty() ? REDSLICE_BACKEND_EXE : prefix[0], args, error);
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
  // `count` normal requests of the player one after another: how many were not served, and the
  // slowest served one (ms).
  std::pair<int, double> NormalRequests(int count, std::int64_t uid,
                                        const DeviceSigner& device) const {
    int failed = 0;
    double worstMs = 0;
    for (int i = 0; i < count; ++i) {
      const double ms = NormalRequestMs(uid, device);
      failed += ms < 0 ? 1 : 0;
      worstMs = std::max(worstMs, ms);
    }
    return {failed, worstMs};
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
  // Those the backend holds (not closed by it) after each reply, checked without reading.
  auto stillHeld = [&slow] {
    int open = 0;
    for (int fd : slow) {
      char byte;
      const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
      open += got < 0 && errno == EAGAIN ? 1 : 0;
    }
    return open;
  };
  double worstMs = 0;
  int heldAfterFirstReply = 0;
  httplib::Client client("127.0.0.1", m_Backend->Port());
  client.set_read_timeout(60);  // a loaded machine answers late, but answers
  const char* header = "POST /fruit/user/getNow HTTP/1.1\r\n";
  for (int round = 0; round < 10; ++round) {
    for (int fd : slow) send(fd, header + round, 1, MSG_NOSIGNAL);
    const auto start = SteadyClock::now();
    const auto reply = client.Post("/fruit/user/getNow", "", "application/json");
    const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Json::parse(reply->body).value("mid", 0), 10);
    if (round == 0) heldAfterFirstReply = stillHeld();
    worstMs = std::max(worstMs, ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The address's connections beyond its cap were closed at once.
  const int open = stillHeld();
  for (int fd : slow) close(fd);
  Figure("slow sockets connected", double(slow.size()));
  Figure("slow sockets still held by the backend", open);
  Figure("normal request under 200 slow sockets, worst of 10 (ms)", worstMs);
  // The goal is the figure (within 100 ms). The check, untimed, catches a request held up
  // until the slow sockets time out: the first reply came while the backend still held them.
  EXPECT_GT(heldAfterFirstReply, 0);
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
std::string RepliesTo(int port, const std::string& bytes, const char* from = "127.0.0.1") {
  const int fd = Connect(port, from);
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

// Accounts claim level ends up to their rate, the server is killed and started again at once,
// and they claim on: the buckets were in the store, so nothing more is paid.
TEST_F(BackendAbuse, AKillNineRefillsNoRate) {
  const std::string rules = (m_Dir / "rates.json").string();
  std::ofstream(rules) << R"({"fruitSlice": {"perMinute": 5, "pacedToPlay": false}})";
  Launch({"--rules", rules});
  std::vector<std::pair<DeviceSigner, std::int64_t>> accounts;
  for (int i = 0; i < 10; ++i) {
    DeviceSigner phone = Device("claimer-" + std::to_string(i));
    const std::int64_t uid = Login(phone);
    ASSERT_TRUE(uid);
    accounts.emplace_back(std::move(phone), uid);
  }
  const auto claimAll = [&](int rounds) {
    int paid = 0;
    for (int round = 0; round < rounds; ++round) {
      for (const auto& [phone, uid] : accounts) {
        paid += Paid(Post("fruit/user/getReward",
                          {{"uid", uid}, {"redPacket", 40}, {"adId", 0}, {"type", 3}},
                          phone.RiskToken(WallClockMs())))
                    ? 1
                    : 0;
      }
    }
    return paid;
  };
  const int before = claimAll(5);
  EXPECT_EQ(m_Backend->Stop(SIGKILL), 128 + SIGKILL);
  Launch({"--rules", rules});
  const auto start = SteadyClock::now();
  const int after = claimAll(3);
  Figure("level ends paid before the kill -9 (10 accounts at 5 a minute)", before);
  Figure("level ends paid in the seconds after the restart", after);
  Figure("seconds the claims after the restart took", Elapsed(start) / 1000.0);
  EXPECT_EQ(before, 50);
  EXPECT_EQ(after, 0);
}

// A size-capped tmpfs the test mounts (as root), unmounted when this goes.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& dir) : m_Dir(dir) {
    std::filesystem::create_directories(dir);
    m_Mounted =
        ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0700") == 0;
    if (!m_Mounted) m_Error = std::strerror(errno);
  }
  ~SmallDisk() {
    if (m_Mounted) ::umount2(m_Dir.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_Mounted; }
  const std::string& Error() const { return m_Error; }
  // Writes a file until the disk is full; its size in bytes.
  std::size_t Fill() {
    const int fd = ::open((m_Dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(64 * 1024, 'f');
    std::size_t written = 0;
    for (ssize_t got; (got = ::write(fd, block.data(), block.size())) > 0;)
      written += std::size_t(got);
    ::fsync(fd);
    ::close(fd);
    return written;
  }
  void Free() { std::filesystem::remove(m_Dir / "filler"); }

 private:
  std::filesystem::path m_Dir;
  bool m_Mounted = false;
  std::string m_Error;
};

// The database on a small disk that fills up: grants and withdrawals are refused (500, a tip),
// nothing is half-applied, and once space is freed the same process serves again.
TEST_F(BackendAbuse, AFullDiskRefusesCleanlyAndServesAgainOnceFreed) {
  if (m_Database->IsPostgres()) GTEST_SKIP() << "the database files are SQLite's";
  m_Backend.reset();
  SmallDisk disk(m_Dir / "small");
  if (!disk.Mounted()) {
    GTEST_SKIP() << "cannot mount a size-capped tmpfs to fill (needs root): " << disk.Error();
  }
  const std::string db = (m_Dir / "small" / "backend.db").string();
  const std::string key = (m_Dir / "backend.key").string();
  std::string error;
  m_Backend =
      BackendProcess::Start(REDSLICE_BACKEND_EXE, {"--port", "0", "--db", db, "--key", key}, error);
  ASSERT_TRUE(m_Backend) << error;
  const DeviceSigner phone = Device("phone");
  const std::int64_t uid = Login(phone);
  ASSERT_TRUE(uid);
  ASSERT_TRUE(
      Paid(Post("fruit/user/newcomerPackage", {{"uid", uid}}, phone.RiskToken(WallClockMs()))));
  int acknowledged = 1;  // the package's row (a login writes none)
  const std::size_t filled = disk.Fill();
  // Bottom red packets (no video needed) until one is refused for the disk, then withdrawals.
  int paidOnFull = 0, refused = 0, tips = 0, other = 0;
  for (int i = 0; i < 100 && refused < 5; ++i) {
    const Json reply = Post("fruit/user/getReward", Grant(uid, 2, phone.RiskToken(WallClockMs())));
    if (Paid(reply)) {
      ++paidOnFull;
      continue;
    }
    const int code = reply["message"].value("code", 0);
    refused += code == 500 ? 1 : 0;
    other += code == 500 ? 0 : 1;
    tips += reply["message"].value("msg", "").empty() ? 0 : 1;
  }
  const Json withdraw =
      Post("fruit/withdrawDeposit/returnMoney", {{"uid", uid}, {"returnMoneyId", 2}, {"type", 2}},
           phone.RiskToken(WallClockMs()));
  const int withdrawCode =
      withdraw.value("mid", 0) == 11 ? withdraw["message"].value("code", 0) : 0;
  acknowledged += paidOnFull;
  disk.Free();
  int paidAfter = 0;
  for (int i = 0; i < 5; ++i) {
    paidAfter +=
        Paid(Post("fruit/user/getReward", Grant(uid, 2, phone.RiskToken(WallClockMs())))) ? 1 : 0;
  }
  const bool withdrewAfter =
      Paid(Post("fruit/withdrawDeposit/returnMoney",
                {{"uid", uid}, {"returnMoneyId", 2}, {"type", 2}}, phone.RiskToken(WallClockMs())));
  acknowledged += paidAfter + (withdrewAfter ? 1 : 0);
  EXPECT_EQ(m_Backend->Stop(), 0);
  m_Backend.reset();
  Store store(db);
  const LedgerAudit audit = store.Audit();
  Figure("filler written before the disk was full (KiB)", double(filled) / 1024.0);
  Figure("grants paid on the full disk before the first refusal", paidOnFull);
  Figure("grants refused with 500 on the full disk", refused);
  Figure("refusals without a tip", refused - tips);
  Figure("grants paid once space was freed (of 5)", paidAfter);
  Figure("ledger rows not acknowledged", double(audit.rows - acknowledged));
  EXPECT_GT(refused, 0) << "the disk never filled";
  EXPECT_EQ(other, 0);
  EXPECT_EQ(tips, refused);
  EXPECT_EQ(withdrawCode, 500);
  EXPECT_EQ(paidAfter, 5);
  EXPECT_TRUE(withdrewAfter);
  EXPECT_EQ(audit.mismatches, 0);
  EXPECT_EQ(audit.rows, acknowledged) << "every paid reply has its row, and only those";
}

// One POST on a fresh connection from loopback address `from`, with `riskToken` in its header:
// the reply's JSON body, null when none came (refused or reset).
Json RawPost(int port, const char* from, const std::string& path, const Json& body,
             const std::string& riskToken) {
  const std::string text = body.dump();
  const std::string replies =
      RepliesTo(port,
                "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                    "Content-Type: application/json\r\nX-Risk-Token: " + riskToken +
                    "\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text,
                from);
  const auto at = replies.find("\r\n\r\n");
  return at == std::string::npos ? Json() : Json::parse(replies.substr(at + 4), nullptr, false);
}

// `count` connections from `from`, each holding one byte of a request header.
std::vector<int> SlowSockets(int port, const char* from, int count) {
  std::vector<int> sockets;
  for (int i = 0; i < count; ++i) {
    const int fd = Connect(port, from);
    if (fd < 0) continue;
    send(fd, "P", 1, MSG_NOSIGNAL);
    sockets.push_back(fd);
  }
  return sockets;
}

void CloseAll(std::vector<int>& sockets) {
  for (int fd : sockets) close(fd);
  sockets.clear();
}

// A player behind the same NAT as a prober: uid probes and a full set of slow sockets from
// the player's own address, and the player logs in with a good token all the same.
TEST_F(BackendAbuse, ANeighboursProbesAndSlowSocketsDoNotLockOutAPlayer) {
  const char* shared = "127.0.0.3";
  const DeviceSigner phone = Device("player-phone");
  const std::int64_t player = Login(phone);
  ASSERT_TRUE(player);
  int probesRefused = 0;
  for (int i = 0; i < 30; ++i) {
    const Json reply =
        RawPost(m_Backend->Port(), shared, "fruit/user/getQiPaoCount", {{"uid", 100001 + i}}, "");
    probesRefused += reply.value("mid", 0) == 11 ? 1 : 0;
  }
  std::vector<int> slow = SlowSockets(m_Backend->Port(), shared, 64);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  int served = 0, refused = 0, reset = 0;
  double worstMs = 0;
  for (int i = 0; i < 40; ++i) {
    const auto start = SteadyClock::now();
    const Json reply = RawPost(m_Backend->Port(), shared, "fruit/user/getUserMessage",
                               {{"uid", player}, {"blackBox", phone.RiskToken(WallClockMs())}},
                               phone.RiskToken(WallClockMs()));
    worstMs = std::max(worstMs, Elapsed(start));
    const int mid = reply.is_object() ? reply.value("mid", 0) : 0;
    served += mid == 7 ? 1 : 0;
    refused += mid == 11 ? 1 : 0;
    reset += mid == 0 ? 1 : 0;
  }
  CloseAll(slow);
  Figure("neighbour's uid probes refused of 30", probesRefused);
  Figure("player's logins behind the prober's address served of 40", served);
  Figure("player's logins refused (429)", refused);
  Figure("player's connections reset", reset);
  Figure("player's login beside 64 slow sockets, worst (ms)", worstMs);
  EXPECT_EQ(probesRefused, 30);
  EXPECT_EQ(served, 40);
}

// Slow sockets spread over many addresses fill the total cap; new connections still get a
// slot, taken from the sockets that have waited longest for a header.
TEST_F(BackendAbuse, ASpreadOutSlowAttackLeavesRoomForNewConnections) {
  Launch({"--max-connections", "256"});
  const DeviceSigner phone = Device("player-phone");
  const std::int64_t player = Login(phone);
  ASSERT_TRUE(player);
  std::vector<int> slow;
  for (const char* from : {"127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14"}) {
    for (int fd : SlowSockets(m_Backend->Port(), from, 64)) slow.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const auto [failed, worstMs] = NormalRequests(25, player, phone);
  CloseAll(slow);
  Figure("slow sockets from 5 addresses against a cap of 256", 320);
  Figure("normal requests failed of 25", failed);
  Figure("normal request under the spread-out slow attack, worst (ms)", worstMs);
  EXPECT_EQ(failed, 0);
}

// CPU time the process has used, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  }
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// Started under a low open-file limit, with more slow sockets than it allows: the backend fits
// its cap to the limit, does not spin, and still serves.
TEST_F(BackendAbuse, ALowDescriptorLimitNeitherSpinsNorStopsServing) {
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  if (own.rlim_cur < 1200) {
    own.rlim_cur = std::min<rlim_t>(1200, own.rlim_max);
    setrlimit(RLIMIT_NOFILE, &own);
  }
  if (own.rlim_cur < 1200 || !std::filesystem::exists("/usr/bin/prlimit")) {
    GTEST_SKIP() << "needs prlimit and 1200 descriptors of this process's own";
  }
  Launch({}, {"/usr/bin/prlimit", "--nofile=512:512"});
  const DeviceSigner phone = Device("player-phone");
  const std::int64_t player = Login(phone);
  ASSERT_TRUE(player);
  std::vector<int> slow;
  for (int a = 20; a < 36; ++a) {
    const std::string from = "127.0.0." + std::to_string(a);
    for (int fd : SlowSockets(m_Backend->Port(), from.c_str(), 64)) slow.push_back(fd);
  }
  const double cpuBefore = CpuSeconds(m_Backend->Pid());
  const auto start = SteadyClock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto [failed, worstMs] = NormalRequests(10, player, phone);
  const double cores = (CpuSeconds(m_Backend->Pid()) - cpuBefore) / (Elapsed(start) / 1000.0);
  CloseAll(slow);
  Figure("slow sockets under a 512-descriptor limit", 16 * 64);
  Figure("backend cores used meanwhile", cores);
  Figure("normal requests failed of 10", failed);
  Figure("normal request under a low descriptor limit, worst (ms)", worstMs);
  EXPECT_EQ(failed, 0);
  // The goal is the figure (idle); the check only catches a loop that spins on a full table.
  EXPECT_LT(cores, 0.5);
}

}  // namespace
}  // namespace redslice::backend
