/*
 * Checks what grants, the newcomer package and the saving pot do to an account, comparing the
 * replies with the balances and the ledger. Each test starts a server with its rules and logs in
 * before granting, because the tokens are signed for the device that logged in last. The refusals
 * are told apart by code: 401 for a missing token, 403 for an amount a level cannot give, 409 for
 * something already paid, and 429 for a cap or rate that is used up. Days pass only when a test
 * moves the clock.
 */
#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

using Strings = std::vector<std::string>;

// The order matters, since Keys returns the members in sequence and the vectors are compared
// element by element.
const Strings kRedPacketMembers = {"addRedPacket", "addGoldIngot", "savePotRed",
                                   "savePotGold",  "date",         "qiPaoCount"};

class BackendGrant : public BackendFixture {};

// What one grant on a new account should give. potPercent is the share of the amounts that also
// goes into the pot, and bubblesLeft is the qiPaoCount expected afterwards: only type 1 uses one
// up, so it shows 19 and the others 20.
struct GrantCase {
  int type;
  int mid;  // the id the game listens on for this packet
  AmountRange red;
  AmountRange gold;
  int potPercent;
  int bubblesLeft;
};

TEST_F(BackendGrant, EveryKindPaysFromItsRangeIntoBalancesAndPot) {
  StartServer();
  const GrantCase cases[] = {
      {1, 1, {800, 3000}, {200, 1000}, 20, 19},   // bubble
      {2, 2, {100, 500}, {0, 0}, 10, 20},         // bottom
      {3, 3, {40, 40}, {0, 0}, 0, 20},            // level end: what the game reports
      {4, 4, {1000, 4000}, {300, 1500}, 20, 20},  // other
      {5, 1, {3000, 3000}, {0, 0}, 0, 20},        // newcomer red packet, answered as a bubble
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    // A new account for each kind, so its balances and reply totals come from this single grant.
    const std::int64_t uid = Login("grant-" + std::to_string(c.type));
    const Json& data = DataOf(Grant(uid, c.type, FreshToken()), c.mid);
    EXPECT_EQ(Keys(data), kRedPacketMembers);
    const auto red = data["addRedPacket"].get<std::int64_t>();
    const auto gold = data["addGoldIngot"].get<std::int64_t>();
    EXPECT_GE(red, c.red.min);
    EXPECT_LE(red, c.red.max);
    EXPECT_GE(gold, c.gold.min);
    EXPECT_LE(gold, c.gold.max);
    // Integer division drops the fraction: 1234 red at 20 percent is 24680 / 100, so 246 for the
    // pot.
    EXPECT_EQ(data["savePotRed"], red * c.potPercent / 100);
    EXPECT_EQ(data["savePotGold"], gold * c.potPercent / 100);
    EXPECT_EQ(data["date"], kStartMs);
    EXPECT_EQ(data["qiPaoCount"], c.bubblesLeft);
    const Json user = Balances(uid);
    EXPECT_EQ(user["redPacket"], red);
    EXPECT_EQ(user["goldIngot"], gold);
  }
  EXPECT_EQ(Audit().mismatches, 0);
}

TEST_F(BackendGrant, LevelEndPaysWhatTheLevelCanGiveAndRecordsNothingForZero) {
  StartServer();
  const std::int64_t uid = Login("fruit");
  Json request = GrantRequest(uid, 3, "");
  // A level end worth nothing is a success, but it writes no ledger row.
  request["redPacket"] = 0;
  EXPECT_EQ(DataOf(Post("fruit/user/getReward", request), 3)["addRedPacket"], 0);
  EXPECT_EQ(Audit().rows, 0);
  // The first level clears with 10 slices: 2 each, and 10 more for its red packets and a
  // last swipe past the quota.
  for (const std::int64_t over : {42, 1'000'000}) {
    // The highest first claim is 2 * (10 + 10) = 40, so 42 is already one slice too many.
    request["redPacket"] = over;
    EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getReward", request)), 403) << over;
  }
  request["redPacket"] = 39;  // not 2 per slice
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getReward", request)), 403);
  request["redPacket"] = 40;
  EXPECT_EQ(DataOf(Post("fruit/user/getReward", request), 3)["addRedPacket"], 40);
  // A second claim may be the second level's, which clears with 12.
  request["redPacket"] = 44;
  // The second level allows 2 * (12 + 10) = 44. The reply reports the account's new total, not
  // this grant's amount: 40 + 44 = 84.
  EXPECT_EQ(DataOf(Post("fruit/user/getReward", request), 3)["addRedPacket"], 84);
  // Only the 40 and the 44 left rows; the zero and the refused claims did not.
  EXPECT_EQ(Audit().rows, 2);
}

TEST_F(BackendGrant, LevelEndsComeNoFasterThanLevelsCanBePlayed) {
  StartServer(R"({"utcOffsetMinutes": 0, "fruitSlice": {"perMinute": 2}})");
  const std::int64_t uid = Login("fast");
  const Json request = GrantRequest(uid, 3, "");
  // The result can be dropped, because DataOf itself fails the test on a wrong mid.
  DataOf(Post("fruit/user/getReward", request), 3);
  DataOf(Post("fruit/user/getReward", request), 3);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getReward", request)), 429);
  // Half a minute at 2 a minute makes room for one more. The allowance is expected to come back
  // gradually, not only after a full minute.
  m_Now += 30'000;
  DataOf(Post("fruit/user/getReward", request), 3);
}

TEST_F(BackendGrant, ReplayedRiskTokenIsNotPaidTwice) {
  StartServer();
  const std::int64_t uid = Login("replay");
  const std::string token = FreshToken();
  const Json first = DataOf(Grant(uid, 4, token, 946), 4);
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 4, token, 946)), 409);
  // Another kind with the same token is the same replay.
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 1, token, 946)), 409);
  EXPECT_EQ(Balances(uid)["redPacket"], first["addRedPacket"]);
  // The ad id names an ad unit: fresh tokens for the same unit are all paid.
  const Json second = DataOf(Grant(uid, 4, FreshToken(), 946), 4);
  // addRedPacket is a running total, so a second paid grant must raise it even if its own amount
  // is the smaller one.
  EXPECT_GT(second["addRedPacket"].get<std::int64_t>(), first["addRedPacket"].get<std::int64_t>());
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.rows, 2);
  EXPECT_EQ(audit.mismatches, 0);
}

TEST_F(BackendGrant, GrantWithoutRiskTokenIsRefused) {
  StartServer();
  const std::int64_t uid = Login("no-token");
  // Null, an empty string and, further down, an absent member must all be refused alike, and none
  // may leave a ledger row.
  for (const Json& token : {Json(nullptr), Json("")}) {
    Json request = GrantRequest(uid, 2, "");
    request["blackBox"] = token;
    EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getReward", request)), 401);
  }
  Json request = GrantRequest(uid, 2, "");
  request.erase("blackBox");
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getReward", request)), 401);
  EXPECT_EQ(Audit().rows, 0);
}

TEST_F(BackendGrant, DailyCapRefusesUntilTheNextDay) {
  StartServer(R"({"utcOffsetMinutes": 0, "grants": {"bubble": {"dailyCap": 3}}})");
  const std::int64_t uid = Login("cap");
  // With a cap of 3 the replies count down 2, 1, 0, and the fourth grant is refused.
  for (int left = 2; left >= 0; --left) {
    EXPECT_EQ(DataOf(Grant(uid, 1, FreshToken()), 1)["qiPaoCount"], left);
  }
  const std::int64_t capped = Balances(uid)["redPacket"];
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 1, FreshToken())), 429);
  EXPECT_EQ(Balances(uid)["redPacket"], capped);
  EXPECT_EQ(Balances(uid)["qiPaoCount"], 0);
  AdvanceDays(1);
  // The count is back on the new day before any grant is made, so reading the balances must
  // already take the date into account.
  EXPECT_EQ(Balances(uid)["qiPaoCount"], 3);
  EXPECT_EQ(DataOf(Grant(uid, 1, FreshToken()), 1)["qiPaoCount"], 2);
}

TEST_F(BackendGrant, OnceOnlyGrantsArePaidOnce) {
  StartServer();
  const std::int64_t uid = Login("once");
  DataOf(Grant(uid, 5, FreshToken()), 1);
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 5, FreshToken())), 409);

  // The type 5 red packet and the newcomer package are separate: having had the first leaves the
  // second open.
  EXPECT_FALSE(Balances(uid)["newcomerPackageStatus"].get<bool>());
  const Json& package =
      DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}, {"channel", ""}}), 6);
  EXPECT_EQ(Keys(package),
            (Strings{"uid", "returnMoneyStatus", "redPacket", "goldIngot", "savePotStatus"}));
  EXPECT_EQ(package["uid"], uid);
  EXPECT_EQ(package["returnMoneyStatus"], true);
  EXPECT_EQ(package["goldIngot"], 3000);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/newcomerPackage", {{"uid", uid}})), 409);
  // Unlike a daily cap, a once-only grant stays used up after the day changes.
  AdvanceDays(1);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/newcomerPackage", {{"uid", uid}})), 409);
  EXPECT_TRUE(Balances(uid)["newcomerPackageStatus"].get<bool>());
  // Type 5 pays no gold, so these 3000 are the package's alone, paid once despite three requests.
  EXPECT_EQ(Balances(uid)["goldIngot"], 3000);
}

TEST_F(BackendGrant, SavingPotPaysOutOnceADay) {
  StartServer();
  const std::int64_t uid = Login("pot");
  const Json grant = DataOf(Grant(uid, 4, FreshToken()), 4);
  const auto red = grant["addRedPacket"].get<std::int64_t>();
  const auto gold = grant["addGoldIngot"].get<std::int64_t>();
  const auto potRed = grant["savePotRed"].get<std::int64_t>();
  const auto potGold = grant["savePotGold"].get<std::int64_t>();
  // With an empty pot the checks below would prove nothing. Type 4 pays at least 1000 red, 20
  // percent of which is 200.
  ASSERT_GT(potRed, 0);

  const Json& pot = DataOf(Post("fruit/user/savingPot", {{"uid", uid}}), 5);
  EXPECT_EQ(Keys(pot), (Strings{"uid", "returnMoneyStatus", "redPacket", "goldIngot", "savePotRed",
                                "savePotGold"}));
  EXPECT_EQ(pot["returnMoneyStatus"], true);
  // The payout reply also gives totals: the grant's own amount plus what the pot added.
  EXPECT_EQ(pot["redPacket"], red + potRed);
  EXPECT_EQ(pot["goldIngot"], gold + potGold);
  EXPECT_EQ(pot["savePotRed"], 0);
  EXPECT_EQ(pot["savePotGold"], 0);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/savingPot", {{"uid", uid}})), 429);
  EXPECT_TRUE(Balances(uid)["savePotStatus"].get<bool>());

  AdvanceDays(1);
  // Nothing was granted since the payout, so the pot is empty. That is still a success reply with
  // mid 5, but with returnMoneyStatus false and the balance unchanged.
  const Json& empty = DataOf(Post("fruit/user/savingPot", {{"uid", uid}}), 5);
  EXPECT_EQ(empty["returnMoneyStatus"], false);
  EXPECT_EQ(empty["redPacket"], red + potRed);
  EXPECT_EQ(Audit().mismatches, 0);
}

// A session as the game plays it; the balances the replies report, the account and the
// ledger must all agree at the end.
TEST_F(BackendGrant, LedgerEqualsTheGrantsOfAScriptedSession) {
  StartServer();
  std::int64_t shownRed = 0, shownGold = 0, grantedRed = 0, grantedGold = 0;
  // Replies carry totals, so what was earned is the rise over the last total seen: from 3000 to
  // 4200 counts as 1200. A lower total would add nothing to the sum.
  const auto apply = [&](std::int64_t red, std::int64_t gold) {
    grantedRed += std::max<std::int64_t>(0, red - shownRed);
    grantedGold += std::max<std::int64_t>(0, gold - shownGold);
    shownRed = red;
    shownGold = gold;
  };
  const std::int64_t uid = Login("session");
  const auto grant = [&](int type, int mid, const std::string& token) {
    const Json reply = Grant(uid, type, token);
    // A refused grant comes back with another mid and must not touch the sums.
    if (reply["mid"] != mid) return;
    apply(reply["message"]["data"]["addRedPacket"], reply["message"]["data"]["addGoldIngot"]);
  };
  grant(5, 1, FreshToken());
  const std::string replayed = FreshToken();
  const Json& package = DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}}), 6);
  apply(package["redPacket"], package["goldIngot"]);
  // Twelve rounds stay within the 20 bubbles a day.
  for (int level = 0; level < 12; ++level) {
    grant(1, 1, FreshToken());
    grant(4, 4, FreshToken());
    grant(2, 2, FreshToken());
    grant(3, 3, "");
    grant(4, 4, replayed);  // paid once, refused after
  }
  const Json& pot = DataOf(Post("fruit/user/savingPot", {{"uid", uid}}), 5);
  apply(pot["redPacket"], pot["goldIngot"]);
  std::int64_t withdrawn = 0;
  // Withdrawals come after the last apply, so the falling balances never reach its sums. They take
  // 3000 + 5000 + 3000 = 11000.
  for (const auto& [id, type, amount] : {std::tuple{2, 2, 3000}, {3, 2, 5000}, {1, 1, 3000}}) {
    const Json request = {{"uid", uid}, {"returnMoneyId", id}, {"type", type}};
    DataOf(Post("fruit/withdrawDeposit/returnMoney", request), 9);
    withdrawn += amount;
  }
  const Json user = Balances(uid);
  // Red and gold are added together, so the check need not know which of the two each withdrawal
  // was taken from.
  EXPECT_EQ(user["redPacket"].get<std::int64_t>() + user["goldIngot"].get<std::int64_t>(),
            grantedRed + grantedGold - withdrawn);
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.mismatches, 0);
  EXPECT_EQ(audit.grantedRed, grantedRed);
  EXPECT_EQ(audit.grantedGold, grantedGold);
}

}  // namespace
}  // namespace redslice::backend::test
