// What the backend believes of a client: signed single-use risk tokens from the account's own
// device, a completed view of the ad unit a video-backed grant names, once-only WeChat codes,
// and request rates.
#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

using tokens::AdView;

// SetUp starts a server for each test; tests that need special limits stop it and start another
// with their own rules.
class BackendTrust : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    StartServer();
  }
};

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

TEST_F(BackendTrust, ProbingForUidsIsCutOffPerAddress) {
  StopServer();
  StartServer(R"({"utcOffsetMinutes": 0, "limits": {"unknownUidsPerAddressPerMinute": 3}})");
  const std::int64_t uid = Login("phone");
  // The guesses 100001 to 100003 use up the three misses allowed, which makes 100004 the first
  // request to be cut off.
  for (std::int64_t guess = 100001; guess < 100004; ++guess) {
    EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getQiPaoCount", {{"uid", guess}})), 404);
  }
  // Past the limit even a real uid is not confirmed.
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getQiPaoCount", {{"uid", 100004}})), 429);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getQiPaoCount", {{"uid", uid}})), 429);
  m_Now += 60'000;
  DataOf(Post("fruit/user/getQiPaoCount", {{"uid", uid}}), 15);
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

}  // namespace
}  // namespace redslice::backend::test
