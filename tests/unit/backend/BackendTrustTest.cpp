// What the backend believes of a client: signed single-use risk tokens from the account's own
// device, a completed view of the ad unit a video-backed grant names, once-only WeChat codes,
// and request rates.
#include <fmt/format.h>
#include <httplib.h>

#include <fstream>

#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

using tokens::AdView;

class BackendTrust : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    StartServer();
  }
  // The refusals counted for `uid` under `reason` (all days).
  std::int64_t Refusals(std::int64_t uid, const std::string& reason) {
    std::int64_t count = 0;
    Store& store = m_Server->GetStore();
    store.Run([&] {
      for (const RefusalFlag& row : store.RefusalsOf(uid)) {
        if (row.reason == reason) count += row.count;
      }
      return false;
    });
    return count;
  }
};

// Every request naming only a uid, as the game sends it.
std::vector<std::pair<std::string, Json>> UidOnlyRequests(std::int64_t uid) {
  return {
      {"fruit/user/newcomerPackage", {{"uid", uid}, {"channel", "kuaishou"}}},
      {"fruit/user/savingPot", {{"uid", uid}}},
      {"fruit/withdrawDeposit/getCount", {{"uid", uid}}},
      {"fruit/withdrawDeposit/returnMoney",
       {{"uid", uid}, {"returnMoneyId", 2}, {"type", 2}, {"channel", "kuaishou"}}},
      {"fruit/withdrawDeposit/query", {{"uid", uid}}},
      {"fruit/user/getQiPaoCount", {{"uid", uid}}},
      {"fruit/netease/check", {{"uid", uid}}},
      {"fruit/user/getReward",
       {{"uid", uid}, {"redPacket", 40}, {"adId", 0}, {"type", 3}, {"channel", "kuaishou"}}},
  };
}

TEST_F(BackendTrust, ForgedExpiredForeignAndVideolessTokensPayNothing) {
  const std::int64_t uid = Login("phone");
  // The second device gets an account too, so its tokens come from a device the backend knows and
  // are refused only because the uid is not its own.
  Login("other-phone");
  const DeviceSigner own = Signer("phone");
  const DeviceSigner other = Signer("other-phone");
  // Same device name but another key, so only the signature can give this token away.
  const DeviceSigner wrongKey(std::string(32, 'k'), "phone");
  std::string tampered = own.VideoToken(m_Now, 946);
  // Swaps one character for one that is certain to differ: an 'A' becomes 'B', and anything else
  // becomes 'A'.
  tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
  const std::int64_t minute = 60'000;
  struct Case {
    const char* what;
    int type;
    std::string token;
    int code;
  };
  // 401 answers a token that cannot be believed at all: bad signature, wrong kind, too old or too
  // far ahead. 403 answers a genuine token that does not entitle this uid to this grant, because
  // of its device or because the fitting video is missing.
  const Case cases[] = {
      {"random text", 4, "rise-token-1", 401},
      {"another key", 4, wrongKey.VideoToken(m_Now, 946), 401},
      {"tampered", 4, tampered, 401},
      {"a WeChat code", 2, own.WeChatCode(m_Now), 401},
      {"11 minutes old", 4, own.VideoToken(m_Now - 11 * minute, 946), 401},
      {"5 minutes ahead", 4, own.VideoToken(m_Now + 5 * minute, 946), 401},
      {"another device", 4, other.VideoToken(m_Now, 946), 403},
      {"another device, no video needed", 2, other.RiskToken(m_Now), 403},
      {"no video watched", 4, own.RiskToken(m_Now), 403},
      {"no video for the newcomer packet", 5, own.RiskToken(m_Now), 403},
      {"a video of another ad unit", 1, own.VideoToken(m_Now, 947), 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorCodeOf(Grant(uid, c.type, c.token)), c.code);
  }
  // None of the refusals may leave a ledger row.
  EXPECT_EQ(Audit().rows, 0);
  // A token nine minutes old is still good.
  DataOf(Grant(uid, 4, own.VideoToken(m_Now - 9 * minute, 946)), 4);
}

TEST_F(BackendTrust, OneCompletedViewPaysOneVideoGrant) {
  const std::int64_t uid = Login("phone");
  const DeviceSigner own = Signer("phone");
  const AdView view{"946", "view-1"};
  DataOf(Grant(uid, 4, own.RiskToken(m_Now, view)), 4);
  // A new token for the same view: the view was paid for.
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 1, own.RiskToken(m_Now, view))), 409);
  // The token after a video also carries it into grants that need none.
  DataOf(Grant(uid, 2, own.RiskToken(m_Now, view)), 2);
  // The two rows are the first video grant and the grant that needs no video; the refused one
  // added nothing.
  EXPECT_EQ(Audit().rows, 2);
}

TEST_F(BackendTrust, AWeChatCodeIsExchangedOnceForTheDevicesOneAccount) {
  // Held in a variable so that the identical code and token can be sent twice.
  const Json request = LoginRequest("phone");
  const std::int64_t uid = DataOf(Post("fruit/user/login", request), 12)["uid"];
  // Gives the account a red balance, which the login a week later must still show.
  DataOf(Grant(uid, 2, Signer("phone").RiskToken(m_Now)), 2);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/login", request)), 409);  // replayed as it was

  Json mixed = LoginRequest("phone");
  // Code and token are each genuine but come from different devices, so the pair is refused with
  // 403. The made-up code further down is not genuine at all and gets 401.
  mixed["blackBox"] = Signer("thief").RiskToken(m_Now);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/login", mixed)), 403);
  Json forged = LoginRequest("phone");
  forged["code"] = "wx-code-1";
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/login", forged)), 401);

  // The weekly login again: same device, same account, balances kept.
  AdvanceDays(7);
  // A new request is built because the old one is spent and was signed a week earlier.
  const Json& again = DataOf(Post("fruit/user/login", LoginRequest("phone")), 12);
  EXPECT_EQ(again["uid"], uid);
  EXPECT_GT(again["redPacket"].get<std::int64_t>(), 0);
}

TEST_F(BackendTrust, TokenLoginOnlyFromTheAccountsDevice) {
  const std::int64_t uid = Login("phone");
  Login("thief");
  const auto userMessage = [&](const std::string& token) {
    return Post("fruit/user/getUserMessage", {{"uid", uid}, {"blackBox", token}});
  };
  EXPECT_EQ(ErrorCodeOf(userMessage(Signer("thief").RiskToken(m_Now))), 403);
  EXPECT_EQ(ErrorCodeOf(userMessage("")), 401);
  const std::string token = Signer("phone").RiskToken(m_Now);
  // Reading the account spends the token just as a grant does, so the repeat below gets 409.
  DataOf(userMessage(token), 7);
  EXPECT_EQ(ErrorCodeOf(userMessage(token)), 409);
}

TEST_F(BackendTrust, UidsAreRandomAndSignUpsPerAddressAreLimited) {
  // SetUp has already started a server with other rules, so it must be stopped before one with the
  // test's limits takes over.
  StopServer();
  StartServer(R"({"utcOffsetMinutes": 0, "limits": {"signupsPerAddressPerHour": 3}})");
  std::vector<std::int64_t> uids;
  for (int i = 0; i < 3; ++i) uids.push_back(Login("phone-" + std::to_string(i)));
  for (std::size_t i = 1; i < uids.size(); ++i) {
    // Uids given out in sequence would differ by 1; neighbours here must lie more than a million
    // apart.
    EXPECT_GT(std::abs(uids[i] - uids[i - 1]), 1'000'000) << "not in sequence";
  }
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/login", LoginRequest("phone-3"))), 429);
  EXPECT_EQ(Login("phone-0"), uids[0]) << "a known device is no sign-up";
  // One hour in milliseconds, the span the sign-up limit counts over, so the device refused above
  // can now sign up.
  m_Now += 3'600'000;
  Login("phone-3");
}

TEST_F(BackendTrust, ProbingForUidsIsCutOffPerAddressButNotForItsPlayers) {
  StopServer();
  StartServer(R"({"utcOffsetMinutes": 0, "limits": {"unknownUidsPerAddressPerMinute": 3}})");
  const std::int64_t uid = Login("phone");
  const DeviceSigner prober = Signer("prober");
  for (std::int64_t guess = 100001; guess < 100004; ++guess) {
    EXPECT_EQ(ErrorCodeOf(PostWithHeader("fruit/user/getQiPaoCount", {{"uid", guess}},
                                         prober.RiskToken(m_Now))),
              404);
  }
  // Past the limit neither an unknown uid nor a real one is confirmed without its device's
  // token, whatever token comes instead.
  const Json ask = {{"uid", uid}};
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getQiPaoCount", {{"uid", 100004}})), 429);
  EXPECT_EQ(ErrorCodeOf(PostWithHeader("fruit/user/getQiPaoCount", ask, "")), 429);
  EXPECT_EQ(ErrorCodeOf(
                PostWithHeader("fruit/user/getQiPaoCount", ask, Signer("prober").RiskToken(m_Now))),
            429);
  // The player behind the same address, with a token of its own device, is served.
  DataOf(Post("fruit/user/getQiPaoCount", ask), 15);
  DataOf(Post("fruit/user/getUserMessage", {{"uid", uid}, {"blackBox", TokenFor(uid)}}), 7);
  m_Now += 60'000;
  EXPECT_EQ(ErrorCodeOf(PostWithHeader("fruit/user/getQiPaoCount", ask, "")), 401);
}

TEST_F(BackendTrust, GrantsPerAccountAndDeviceAreRateLimited) {
  StopServer();
  StartServer(R"({"utcOffsetMinutes": 0, "limits": {"grantsPerAccountPerMinute": 3}})");
  const std::int64_t uid = Login("phone");
  // The clock stands still during the loop, so nothing refills while the three grants are spent.
  // FreshToken is called each time because a token works only once.
  for (int i = 0; i < 3; ++i) DataOf(Grant(uid, 2, FreshToken()), 2);
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 2, FreshToken())), 429);
  // Three grants a minute means one every 20 seconds, so exactly one more fits after this step.
  m_Now += 20'000;  // a third of the bucket refilled
  DataOf(Grant(uid, 2, FreshToken()), 2);
}

TEST_F(BackendTrust, AUidAloneMovesNothing) {
  const std::int64_t victim = Login("victim-phone");
  DataOf(Grant(victim, 4, FreshToken()), 4);
  Login("attacker-phone");
  const DeviceSigner own = Signer("victim-phone");
  const std::string used = own.RiskToken(m_Now);
  DataOf(PostWithHeader("fruit/user/getQiPaoCount", {{"uid", victim}}, used), 15);
  const LedgerAudit before = Audit();
  struct Header {
    const char* what;
    std::string token;
    int code;
  };
  const Header headers[] = {
      {"no header", "", 401},
      {"random text", "rise-token-1", 401},
      {"another key", DeviceSigner(std::string(32, 'k'), "victim-phone").RiskToken(m_Now), 401},
      {"a WeChat code", own.WeChatCode(m_Now), 401},
      {"11 minutes old", own.RiskToken(m_Now - 11 * 60'000), 401},
      {"another device", Signer("attacker-phone").RiskToken(m_Now), 403},
      {"replayed", used, 409},
  };
  for (const auto& [path, body] : UidOnlyRequests(victim)) {
    for (const auto& header : headers) {
      SCOPED_TRACE(path + ", " + header.what);
      EXPECT_EQ(ErrorCodeOf(PostWithHeader(path, body, header.token)), header.code);
    }
  }
  const LedgerAudit after = Audit();
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.grantedRed + after.grantedGold, before.grantedRed + before.grantedGold);
  EXPECT_GT(Refusals(victim, "device"), 0) << "the foreign tokens are flagged on the account";
  // With a fresh token of its own device (what Post sends) each is served, in this order:
  // the package pays the gold that the withdrawal takes.
  const int mids[] = {6, 5, 14, 9, 8, 15, 16, 3};
  int i = 0;
  for (const auto& [path, body] : UidOnlyRequests(victim)) {
    SCOPED_TRACE(path);
    DataOf(Post(path, body), mids[i++]);
  }
  EXPECT_EQ(Audit().mismatches, 0);
}

TEST_F(BackendTrust, AccountsFromBeforeDevicesAreClosedOnEveryPath) {
  StopServer();
  // What an older database holds: sequential uids, no device, money on them.
  for (int uid = 1; uid <= 3; ++uid) {
    std::string error;
    ASSERT_TRUE(m_Database->Exec(
        fmt::format(
            "INSERT INTO accounts (uid, openid, nick_name, red, gold, created_at) "
            "VALUES ({0}, 'o-old-{0}', 'old', 5000, 5000, 0); "
            "INSERT INTO ledger (uid, kind, red_delta, gold_delta, pot_red_delta, pot_gold_delta, "
            "ad_video, day, created_at) VALUES ({0}, 'bubble', 5000, 5000, 0, 0, 0, 0, 0)",
            uid),
        error))
        << error;
  }
  StartServer();
  const DeviceSigner walker = Signer("walker");
  for (std::int64_t uid = 1; uid <= 3; ++uid) {
    SCOPED_TRACE(uid);
    for (const auto& [path, body] : UidOnlyRequests(uid)) {
      EXPECT_EQ(ErrorCodeOf(PostWithHeader(path, body, walker.RiskToken(m_Now))), 403) << path;
    }
    EXPECT_EQ(ErrorCodeOf(Grant(uid, 2, walker.RiskToken(m_Now))), 403);
    EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getUserMessage",
                               {{"uid", uid}, {"blackBox", walker.RiskToken(m_Now)}})),
              403);
    EXPECT_GT(Refusals(uid, "unbound"), 0);
  }
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.rows, 3);
  EXPECT_EQ(audit.mismatches, 0);
  // The walker's own WeChat login makes its own account, empty.
  const std::int64_t own = Login("walker");
  EXPECT_GT(own, 3);
  EXPECT_EQ(Balances(own)["redPacket"], 0);
}

TEST_F(BackendTrust, LevelEndsArePacedToPlay) {
  StopServer();
  // Two waves a round: 2 fruit after 1 s, then 2 fruit and a red packet 2 s later.
  m_WavesPath = (m_Dir / "waves.json").string();
  std::ofstream(m_WavesPath) << R"([{"EntityCount": 2, "Interval": 1.0, "RedPacket": [0, 10001]},
                                   {"EntityCount": 2, "Interval": 2.0, "RedPacket": [1, 5000]}])";
  StartServer(R"({"utcOffsetMinutes": 0, "fruitSlice": {"pacedToPlay": true, "leadInMs": 5000,
                                                        "carrySlices": 1}})");
  const std::int64_t uid = Login("phone");
  const auto claim = [&](int redPacket) {
    return Post("fruit/user/getReward", {{"uid", uid},
                                         {"redPacket", redPacket},
                                         {"adId", 0},
                                         {"type", 3},
                                         {"channel", "kuaishou"}});
  };
  struct Step {
    int redPacket;
    std::int64_t playMs;  // since the last claim or login
  };
  // 8 = 4 slices, one carried: 3 throws, thrown by 3 s. 16 = 8 slices, 7 throws: a round
  // (5 throws, 3 s) and the first wave again (1 s).
  for (const Step step : {Step{8, 5000 + 3000}, Step{16, 5000 + 3000 + 1000}, Step{2, 5000}}) {
    SCOPED_TRACE(step.redPacket);
    m_Now += step.playMs - 1;
    EXPECT_EQ(ErrorCodeOf(claim(step.redPacket)), 429) << "a millisecond quicker than play";
    m_Now += 1;
    DataOf(claim(step.redPacket), 3);
  }
  // A login starts the count again; a report of nothing is always answered.
  m_Now += 60'000;
  Balances(uid);
  m_Now += 4'999;
  EXPECT_EQ(ErrorCodeOf(claim(2)), 429);
  DataOf(claim(0), 3);
  EXPECT_EQ(Refusals(uid, "pace"), 4);
  EXPECT_EQ(Audit().rows, 3);
}

// The rates that guard money are kept in the store: a restart refills none of them.
TEST_F(BackendTrust, MoneyRatesOutliveARestart) {
  StopServer();
  const std::string rules = R"({"utcOffsetMinutes": 0, "fruitSlice": {"perMinute": 3},
    "limits": {"grantsPerAccountPerMinute": 3, "signupsPerAddressPerHour": 3}})";
  StartServer(rules);
  const std::int64_t uid = Login("phone");
  Login("phone-2");
  const auto claim = [&] { return Post("fruit/user/getReward", GrantRequest(uid, 3, "")); };
  const auto grant = [&] { return Grant(uid, 2, Signer("phone").RiskToken(m_Now)); };
  for (int i = 0; i < 3; ++i) {
    DataOf(claim(), 3);
    DataOf(grant(), 2);
  }
  Login("phone-3");
  StopServer();
  StartServer(rules);
  EXPECT_EQ(ErrorCodeOf(claim()), 429);
  EXPECT_EQ(ErrorCodeOf(grant()), 429);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/login", LoginRequest("phone-4"))), 429);
  EXPECT_EQ(Refusals(uid, "rate"), 2);
  m_Now += 20'000;  // a third of each bucket refilled
  DataOf(claim(), 3);
  DataOf(grant(), 2);
  EXPECT_EQ(ErrorCodeOf(claim()), 429);
  m_Now += 3'600'000;
  Login("phone-4");
}

TEST_F(BackendTrust, BehindATrustedProxyTheClientIsTheOneItNames) {
  // The address lookup answers with the address the backend takes for the caller.
  const auto caller = [&](const std::string& forwarded) {
    httplib::Client client("127.0.0.1", Port());
    httplib::Headers headers;
    if (!forwarded.empty()) headers.emplace("X-Forwarded-For", forwarded);
    const auto reply = client.Get("/ip/lookup", headers);
    if (!reply) return std::string("no reply");
    const std::string& body = reply->body;
    const auto from = body.find('{');
    return Json::parse(body.substr(from, body.size() - 1 - from))["cip"].get<std::string>();
  };
  EXPECT_EQ(caller("203.0.113.7"), "127.0.0.1") << "from a peer that is no trusted proxy";
  StopServer();
  m_TrustedProxies = {"127.0.0.1", "10.0.0.2"};
  StartServer(R"({"utcOffsetMinutes": 0, "limits": {"unknownUidsPerAddressPerMinute": 2}})");
  const std::pair<std::string, std::string> cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"198.51.100.1, 203.0.113.7", "203.0.113.7"},  // the client may claim anything on the left
      {"203.0.113.7, 10.0.0.2", "203.0.113.7"},      // a chain of trusted proxies
      {"2001:db8::5", "2001:db8::5"},
      {"", "127.0.0.1"},
      {"not-an-address", "127.0.0.1"},
  };
  for (const auto& [forwarded, expected] : cases)
    EXPECT_EQ(caller(forwarded), expected) << forwarded;

  // The limits kept per address follow the client, not the proxy.
  const auto probe = [&](const std::string& forwarded) {
    httplib::Client client("127.0.0.1", Port());
    const auto reply = client.Post("/fruit/user/getQiPaoCount", {{"X-Forwarded-For", forwarded}},
                                   R"({"uid": 100001})", "application/json");
    return reply ? ErrorCodeOf(Json::parse(reply->body)) : 0;
  };
  EXPECT_EQ(probe("203.0.113.7"), 401);
  EXPECT_EQ(probe("203.0.113.7"), 401);
  EXPECT_EQ(probe("203.0.113.7"), 429);
  EXPECT_EQ(probe("203.0.113.8"), 401) << "a neighbour behind the same proxy";
}

}  // namespace
}  // namespace redslice::backend::test
