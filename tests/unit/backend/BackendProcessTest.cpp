#include <httplib.h>

#include <fstream>

#include "BackendFixture.h"
#include "BackendProcess.h"

namespace redslice::backend::test {
namespace {

class BackendExecutable : public BackendFixture {
 protected:
  std::unique_ptr<BackendProcess> Launch() {
    std::string error;
    auto process = BackendProcess::Start(REDSLICE_BACKEND_EXE, Args({"--seed", "3"}), error);
    EXPECT_TRUE(process) << error;
    return process;
  }
  std::string DbPath() const { return (m_Dir / "backend.db").string(); }
  // A free port, the test's database and key, then `more`.
  // A free port, the test's database and key, then `more`.
  std::vector<std::string> Args(std::vector<std::string> more) const {
    std::vector<std::string> args = {"--port", "0"};
    const auto db = DbArgs();
    args.insert(args.end(), db.begin(), db.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // `riskToken` goes in the "X-Risk-Token" header, as the game sends one with every request.
  static Json PostTo(const BackendProcess& process, const std::string& path, const Json& body,
                     const std::string& riskToken = {}) {
    httplib::Client client("127.0.0.1", process.Port());
    httplib::Headers headers;
    if (!riskToken.empty()) headers.emplace("X-Risk-Token", riskToken);
    const auto result = client.Post("/" + path, headers, body.dump(), "application/json");
    return result ? Json::parse(result->body, nullptr, false) : Json();
  }
};

TEST_F(BackendExecutable, ServesStopsCleanlyAndKeepsDataAcrossRestarts) {
  std::int64_t uid = 0, red = 0;
  std::string once;
  {
    auto process = Launch();
    ASSERT_TRUE(process);
    // The mode must be exactly 0600: read and write for the owner, with no bit for group or
    // others.
    EXPECT_EQ(
        std::filesystem::status(process->KeyPath()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The child runs on the real clock, not on the fixture's m_Now, so codes and tokens are
    // stamped with the wall time.
    const auto signer = DeviceSigner::FromKeyFile(process->KeyPath(), "child");
    uid = DataOf(PostTo(*process, "fruit/user/login",
                        {{"code", signer.WeChatCode(WallClockMs())},
                         {"blackBox", signer.RiskToken(WallClockMs())}}),
                 12)["uid"];
    // Kept so that the very same token can be sent again to the second process.
    once = signer.RiskToken(WallClockMs());
    red = DataOf(PostTo(*process, "fruit/user/getReward", GrantRequest(uid, 2, once)),
                 2)["addRedPacket"];
    // The first process must be gone before the next one opens the same database.
    EXPECT_EQ(process->Stop(), 0);
    EXPECT_NE(process->Output().find("redslice-backend stopped"), std::string::npos);
  }
  auto process = Launch();
  ASSERT_TRUE(process);
  const auto signer = DeviceSigner::FromKeyFile(process->KeyPath(), "child");
  const Json& user = DataOf(PostTo(*process, "fruit/user/getUserMessage",
                                   {{"uid", uid}, {"blackBox", signer.RiskToken(WallClockMs())}}),
                            7);
  EXPECT_EQ(user["redPacket"], red);
  // The token was spent before the restart, so 409 shows that the record of used tokens outlives
  // the process.
  EXPECT_EQ(ErrorCodeOf(PostTo(*process, "fruit/user/getReward", GrantRequest(uid, 2, once))), 409);
}

TEST_F(BackendExecutable, TheOperatorReviewsHeldWithdrawalsFromTheCommandLine) {
  const std::string rules = (m_Dir / "rules.json").string();
  std::ofstream(rules) << R"({"instantWithdrawBelow": 1})";
  std::int64_t uid = 0;
  {
    std::string error;
    auto process = BackendProcess::Start(REDSLICE_BACKEND_EXE, Args({"--rules", rules}), error);
    ASSERT_TRUE(process) << error;
    const auto signer = DeviceSigner::FromKeyFile(process->KeyPath(), "phone");
    uid = DataOf(PostTo(*process, "fruit/user/login",
                        {{"code", signer.WeChatCode(WallClockMs())},
                         {"blackBox", signer.RiskToken(WallClockMs())}}),
                 12)["uid"];
    DataOf(PostTo(*process, "fruit/user/newcomerPackage", {{"uid", uid}},
                  signer.RiskToken(WallClockMs())),
           6);
    const Json request = {{"uid", uid}, {"returnMoneyId", 2}, {"type", 2}};
    EXPECT_EQ(DataOf(PostTo(*process, "fruit/withdrawDeposit/returnMoney", request,
                            signer.RiskToken(WallClockMs())),
                     9)["returnMoneyStatus"],
              false);
    EXPECT_EQ(process->Stop(), 0);
  }
  const auto review = [&](std::vector<std::string> words) {
    std::vector<std::string> args = DbArgs();
    args.push_back("withdrawals");
    args.insert(args.end(), words.begin(), words.end());
    return RunToExit(REDSLICE_BACKEND_EXE, args);
  };
  EXPECT_EQ(review({"list"}), 0);
  EXPECT_EQ(review({"approve", "1"}), 0);
  EXPECT_EQ(review({"reject", "1"}), 1) << "decided already";
  EXPECT_EQ(review({"approve", "2"}), 1) << "no such withdrawal";
  EXPECT_EQ(review({"bogus"}), 2);
  Store store(DbTarget());
  const LedgerAudit audit = store.Audit();
  EXPECT_EQ(audit.rows, 3);  // package, withdrawal, approval
  EXPECT_EQ(audit.mismatches, 0);
}

TEST_F(BackendExecutable, RefusesBadCommandLinesAndUnusableFiles) {
  {
    std::ofstream junk(m_Dir / "junk.db");
    junk << "this is not a database, just some text that is long enough to have a header";
  }
  const std::string junk = (m_Dir / "junk.db").string();
  const std::string rules = (m_Dir / "rules.json").string();
  std::ofstream(rules) << R"({"grants": {"bubble": {"red": [5, 1]}}})";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--port", "0", "-h"}, 0},
      {{"--port", "0"}, 2},
      {{"--db", DbPath()}, 2},
      {{"--port", "70000", "--db", DbPath()}, 2},
      {{"--port", "0", "--db", DbPath(), "--bogus", "1"}, 2},
      {{"--port", "0", "--db"}, 2},
      {{"--port", "0", "--db", junk}, 1},
      {{"--port", "0", "--db", DbPath(), "--rules", rules}, 1},
      {{"--port", "0", "--db", DbPath(), "--rules", (m_Dir / "missing.json").string()}, 2},
      {{"--port", "0", "--db", DbPath(), "--host", "192.0.2.1"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(RunToExit(REDSLICE_BACKEND_EXE, c.args), c.exitCode);
  }
}

TEST_F(BackendExecutable, RefusesAPortAnotherBackendServes) {
  auto first = Launch();
  ASSERT_TRUE(first);
  // A database of its own leaves the port as the only thing the two processes clash over.
  const std::string other = (m_Dir / "other.db").string();
  EXPECT_EQ(
      RunToExit(REDSLICE_BACKEND_EXE, {"--port", std::to_string(first->Port()), "--db", other}), 1);
  EXPECT_EQ(first->Stop(), 0);
}

}  // namespace
}  // namespace redslice::backend::test
