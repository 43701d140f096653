#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

class BackendMalformed : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    StartServer();
    m_Uid = Login("victim");
  }
  // `body` with every "UID" replaced by the account's id.
  std::string WithUid(std::string body) const {
    // The search is case-sensitive, so the key "uid" stays. It starts again from the front each
    // time and ends because the digits put in never contain "UID". A quoted "UID" becomes a number
    // inside a string, which is the wrong type on purpose.
    for (auto at = body.find("UID"); at != std::string::npos; at = body.find("UID")) {
      body.replace(at, 3, std::to_string(m_Uid));
    }
    return body;
  }
  std::int64_t m_Uid = 0;
};

// The code is the one expected inside the reply body, not the HTTP status.
struct BadCase {
  const char* path;
  std::string body;
  int code;
};

// An unknown uid without a good token is answered 401, like a known one: the reply does not
// tell whether the account exists.
TEST_F(BackendMalformed, EveryBadRequestGetsAnErrorReplyAndChangesNothing) {
  const std::string longText(300, 'x');
  const std::string longToken(9000, 't');
  const BadCase cases[] = {
      {"fruit/user/login", "not json", 400},
      {"fruit/user/login", "[1, 2]", 400},
      {"fruit/user/login", "{}", 400},
      {"fruit/user/login", R"({"code": 5})", 400},
      {"fruit/user/login", R"({"code": ""})", 400},
      {"fruit/user/login", R"({"code": "c", "channel": 7})", 400},
      {"fruit/user/login", R"({"code": "c", "channel": ")" + longText + "\"}", 400},
      {"fruit/user/login", "{\"code\": \"\xff\xfe\"}", 400},
      {"fruit/user/getUserMessage", R"({"uid": "UID"})", 400},
      {"fruit/user/getUserMessage", R"({"uid": 100001.5})", 400},
      {"fruit/user/getUserMessage", R"({"uid": -3})", 400},
      {"fruit/user/getUserMessage", R"({"uid": 18446744073709551615})", 400},
      {"fruit/user/getUserMessage", R"({"uid": true})", 400},
      {"fruit/user/getUserMessage", R"({"uid": 123})", 401},
      {"fruit/user/getReward", R"({"uid": UID, "type": 9, "blackBox": "t"})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": "1", "adId": 1, "blackBox": "t"})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 1, "blackBox": "t"})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 4, "adId": "12", "blackBox": "t"})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 2, "blackBox": 123})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 2, "blackBox": ")" + longToken + "\"}", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 3, "adId": 0})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 3, "redPacket": -5, "adId": 0})", 400},
      {"fruit/user/getReward", R"({"uid": 123, "type": 2, "blackBox": "t"})", 401},
      {"fruit/withdrawDeposit/returnMoney", R"({"uid": UID, "type": 2})", 400},
      {"fruit/withdrawDeposit/returnMoney", R"({"uid": UID, "returnMoneyId": 2, "type": 2.0})",
       400},
      {"fruit/withdrawDeposit/returnMoney", R"({"uid": 123, "returnMoneyId": 2, "type": 2})", 401},
      {"fruit/user/savingPot", R"({"uid": 123})", 401},
      {"fruit/user/savingPot", R"({})", 400},
      {"fruit/user/newcomerPackage", R"({"uid": 123})", 401},
      {"fruit/withdrawDeposit/query", R"({"uid": 123})", 401},
      {"fruit/withdrawDeposit/getCount", R"({"uid": null})", 400},
      {"fruit/user/getQiPaoCount", R"({"uid": 123})", 401},
      {"fruit/netease/check", R"({"uid": 123})", 401},
      {"fruit/user/getNow", "garbage", 400},
      // A NUL inside a string member, wherever it is.
      {"fruit/user/login", R"({"code": "c\u0000d"})", 400},
      {"fruit/user/getReward", R"({"uid": UID, "type": 2, "blackBox": "t", "channel": "a\u0000"})",
       400},
      {"fruit/user/savingPot", R"({"uid": UID, "extra": {"deep": ["\u0000"]}})", 400},
      {"fruit/user/savingPot", R"({"uid": UID, "a\u0000b": 1})", 400},
      {"fruit/user/login", std::string(60000, '['), 400},
  };
  for (const auto& c : cases) {
    const std::string body = WithUid(c.body);
    SCOPED_TRACE(std::string(c.path) + " " + body.substr(0, 80));
    int status = 0;
    EXPECT_EQ(ErrorCodeOf(PostText(c.path, body, &status)), c.code);
    EXPECT_EQ(status, 200);
  }
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.rows, 0);
  EXPECT_EQ(audit.accounts, 1);
  EXPECT_EQ(Balances(m_Uid)["redPacket"], 0);
}

// A byte-order mark before the JSON is skipped (some clients write one); the body is then
// read as it stands.
TEST_F(BackendMalformed, AByteOrderMarkBeforeTheJsonIsSkipped) {
  int status = 0;
  EXPECT_EQ(PostText("fruit/user/getNow", "\xEF\xBB\xBF{}", &status).value("mid", 0), 10);
  EXPECT_EQ(status, 200);
  const Json login = LoginRequest("bom-device");
  EXPECT_EQ(PostText("fruit/user/login", "\xEF\xBB\xBF" + login.dump()).value("mid", 0), 12);
  // Only at the start: one inside the text is no JSON.
  EXPECT_EQ(ErrorCodeOf(PostText("fruit/user/getNow", "{}\xEF\xBB\xBF")), 400);
}

TEST_F(BackendMalformed, OversizedBodyAndUnknownPathAreRefusedAtTheDoor) {
  int status = 0;
  // The body is valid JSON of a little over 200 KiB, so its size is the reason for the refusal.
  // Here the HTTP status carries the error code as well, unlike in the table above.
  const std::string huge = R"({"uid": 1, "blackBox": ")" + std::string(200 * 1024, 'x') + "\"}";
  EXPECT_EQ(ErrorCodeOf(PostText("fruit/user/getReward", huge, &status)), 413);
  EXPECT_EQ(status, 413);
  EXPECT_EQ(ErrorCodeOf(PostText("fruit/user/unknown", "{}", &status)), 404);
  EXPECT_EQ(status, 404);
  // Still serving.
  EXPECT_EQ(Login("victim"), m_Uid);
}

}  // namespace
}  // namespace redslice::backend::test
