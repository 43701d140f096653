/*
 * Drives the withdrawal endpoints of a running backend and checks the replies against balances and
 * ledger. A test starts the server with a configuration, logs an account in, gives it coins and
 * then withdraws. A withdrawal is paid at once or held as pending; held ones are settled directly
 * on the server's Economy object. Each test also audits the ledger, so a wrong booking fails even
 * where the replies look right.
 */
#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

using Strings = std::vector<std::string>;

// Newcomer grants large enough to reach every withdraw gate without video-backed grants.
constexpr const char* kRichNewcomer = R"({"utcOffsetMinutes": 0, "grants": {
  "newcomerRed": {"red": [9000, 9000]}, "newcomerPackage": {"gold": [20000, 20000]}}})";

class BackendWithdraw : public BackendFixture {
 protected:
  // An option is chosen by id and type together. The raw reply comes back, so a caller can read
  // its data or its error code.
  Json Withdraw(std::int64_t uid, int id, int type) {
    return Post(
        "fruit/withdrawDeposit/returnMoney",
        {{"uid", uid}, {"returnMoneyId", id}, {"type", type}, {"channel", ""}, {"appId", ""}});
  }
  Json Counts(std::int64_t uid) {
    return DataOf(Post("fruit/withdrawDeposit/getCount", {{"uid", uid}}), 14);
  }
  Json Records(std::int64_t uid) {
    return DataOf(Post("fruit/withdrawDeposit/query", {{"uid", uid}}), 8);
  }
};

TEST_F(BackendWithdraw, PaysRecordsAndCountsDown) {
  StartServer();
  const std::int64_t uid = Login("withdraw");
  const Json fresh = Counts(uid);
  EXPECT_EQ(Keys(fresh), (Strings{"goldTwo", "redOne", "goldFour", "goldThree"}));
  EXPECT_EQ(fresh, Json::parse(R"({"goldTwo":3,"redOne":1,"goldFour":1,"goldThree":2})"));
  EXPECT_EQ(Records(uid), Json::array());

  // The package pays for exactly one withdrawal of option 2: 3000 - 3000 leaves 0 gold, and the
  // record shows 0.3 as its money.
  DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}}), 6);  // 3000 gold
  const Json& paid = DataOf(Withdraw(uid, 2, 2), 9);
  EXPECT_EQ(Keys(paid),
            (Strings{"redPacket", "goldIngot", "savePotRed", "savePotGold", "returnMoneyStatus"}));
  EXPECT_EQ(paid["goldIngot"], 0);
  EXPECT_EQ(paid["returnMoneyStatus"], true);
  EXPECT_EQ(Counts(uid)["goldTwo"], 2);

  const Json records = Records(uid);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Keys(records[0]), (Strings{"money", "status", "createTime"}));
  EXPECT_DOUBLE_EQ(records[0]["money"].get<double>(), 0.3);
  EXPECT_EQ(records[0]["status"], true);
  EXPECT_EQ(records[0]["createTime"], kStartMs);
  EXPECT_TRUE(Balances(uid)["returnMoneyStatus"].get<bool>());

  AdvanceDays(1);
  // The allowance is per day: goldTwo fell from 3 to 2 above and is back at 3 a day later.
  EXPECT_EQ(Counts(uid)["goldTwo"], 3);
  EXPECT_EQ(Audit().mismatches, 0);
}

TEST_F(BackendWithdraw, RefusalsNameTheUnmetCondition) {
  StartServer(kRichNewcomer);
  const std::int64_t uid = Login("gates");
  EXPECT_EQ(ErrorCodeOf(Withdraw(uid, 2, 2)), 402);  // nothing yet
  DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}}), 6);
  DataOf(Grant(uid, 5, FreshToken()), 1);  // 9000 red, one video-backed grant

  struct Case {
    int id, type, code;
    const char* msg;
  };
  // Id 2 is known with type 2 but not with type 1, and id 99 not at all. Options 3 and 4 stop at
  // the advert count, since the account has one video-backed grant so far.
  const Case cases[] = {
      {2, 1, 400, "提现选项不存在"},
      {99, 2, 400, "提现选项不存在"},
      {3, 2, 403, "累计观看10次广告，即可提现"},
      {4, 2, 403, "累计观看30次广告，即可提现"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("option " + std::to_string(c.id));
    const Json reply = Withdraw(uid, c.id, c.type);
    EXPECT_EQ(ErrorCodeOf(reply), c.code);
    EXPECT_EQ(reply["message"]["msg"], c.msg);
  }
  DataOf(Withdraw(uid, 1, 1), 9);
  const Json again = Withdraw(uid, 1, 1);
  EXPECT_EQ(ErrorCodeOf(again), 429);
  EXPECT_EQ(again["message"]["msg"], "提现次数不足，明日可再提现");
  EXPECT_EQ(Counts(uid)["redOne"], 0);

  // The grant above and these nine make the ten that option 3 asks for.
  for (int video = 0; video < 9; ++video) DataOf(Grant(uid, 4, FreshToken()), 4);
  // 0.50 yuan is not below the instant threshold: held for review, the money reserved.
  EXPECT_EQ(DataOf(Withdraw(uid, 3, 2), 9)["returnMoneyStatus"], false);
  const Json balances = Balances(uid);
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.mismatches, 0);
  // Only the two accepted withdrawals may have cost anything: 3000 red for option 1 and 5000 gold
  // for option 3, already off the balance while held.
  EXPECT_EQ(audit.grantedRed - balances["redPacket"].get<std::int64_t>(), 3000);
  EXPECT_EQ(audit.grantedGold - balances["goldIngot"].get<std::int64_t>(), 5000);
}

TEST_F(BackendWithdraw, HeldWithdrawalsWaitForTheOperatorAndEveryStepIsALedgerRow) {
  StartServer(R"({"utcOffsetMinutes": 0, "instantWithdrawBelow": 1,
                  "grants": {"newcomerPackage": {"gold": [6000, 6000]}}})");
  const std::int64_t uid = Login("review");
  DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}}), 6);
  Economy& economy = m_Server->GetEconomy();
  for (int i = 0; i < 2; ++i) {
    const Json& held = DataOf(Withdraw(uid, 2, 2), 9);
    EXPECT_EQ(held["returnMoneyStatus"], false);
    EXPECT_EQ(held["goldIngot"], 6000 - 3000 * (i + 1));  // reserved at once
  }
  const auto pending = economy.Withdrawals(WithdrawalState::Pending);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(Records(uid)[0]["status"], false);

  // The pending list has the older request first and Records the newest first, so approving
  // pending[0] shows up below as records[1].
  ASSERT_TRUE(std::holds_alternative<Withdrawal>(economy.ApproveWithdrawal(pending[0].id, "test")));
  ASSERT_TRUE(std::holds_alternative<Withdrawal>(economy.RejectWithdrawal(pending[1].id, "test")));
  // A decision is final.
  for (const auto id : {pending[0].id, pending[1].id, std::int64_t{999}}) {
    // Id 999 belongs to no withdrawal and is refused like the two settled ones. A second rejection
    // that went through would refund the gold twice.
    EXPECT_TRUE(std::holds_alternative<Refusal>(economy.RejectWithdrawal(id, "test"))) << id;
  }
  const Json records = Records(uid);  // newest first
  EXPECT_EQ(records[0]["status"], false);
  EXPECT_EQ(records[1]["status"], true);
  EXPECT_EQ(Balances(uid)["goldIngot"], 3000);  // the rejected one came back
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.mismatches, 0);
  EXPECT_EQ(audit.rows, 5);  // package, two withdrawals, approval, refund
}

TEST_F(BackendWithdraw, AfterARejectionEveryWithdrawalOfTheAccountWaitsForReview) {
  const std::string rich = R"({"utcOffsetMinutes": 0,
                               "grants": {"newcomerPackage": {"gold": [9000, 9000]}}})";
  // 9000 gold cover the three withdrawals of 3000 made here, which also fit the daily allowance of
  // three.
  StartServer(rich);
  const std::int64_t uid = Login("standing");
  DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}}), 6);
  EXPECT_EQ(DataOf(Withdraw(uid, 2, 2), 9)["returnMoneyStatus"], true);
  StopServer();
  // The restart changes the configuration but keeps the account: the same uid goes on withdrawing
  // from its old balance.
  StartServer(R"({"utcOffsetMinutes": 0, "instantWithdrawBelow": 1})");
  EXPECT_EQ(DataOf(Withdraw(uid, 2, 2), 9)["returnMoneyStatus"], false);
  Economy& economy = m_Server->GetEconomy();
  const auto held = economy.Withdrawals(WithdrawalState::Pending);
  ASSERT_EQ(held.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<Withdrawal>(economy.RejectWithdrawal(held[0].id, "test")));
  StopServer();
  StartServer(rich);
  // The configuration and option are those of the first withdrawal, which was paid at once, so it
  // is the rejection in between that holds this one.
  EXPECT_EQ(DataOf(Withdraw(uid, 2, 2), 9)["returnMoneyStatus"], false);
  EXPECT_EQ(Audit().mismatches, 0);
}

}  // namespace
}  // namespace redslice::backend::test
