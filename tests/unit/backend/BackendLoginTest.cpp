/*
 * Checks how accounts come into being and are found again: the login by code, the later login by
 * token, the avatar and address lookups, and databases written with the first schema. Most tests
 * use a fixture whose server is already running. The upgrade test opens a Store directly on a
 * hand-written SQLite file, and the last test swaps such a file in under a stopped server to see
 * the same old account over HTTP.
 */
#include <httplib.h>

#include "BackendFixture.h"
#include "Sqlite.h"

namespace redslice::backend::test {
namespace {

using Strings = std::vector<std::string>;

// Starts the server with the default test rules before every test, so a test that needs other data
// on disk has to stop it first.
class BackendLogin : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    StartServer();
  }
};

TEST_F(BackendLogin, WeChatLoginCreatesAccountAndTokenLoginReturnsIt) {
  const Json reply = Post("fruit/user/login", LoginRequest("device-A"));
  const Json& login = DataOf(reply, 12);
  // The member names are compared in order, so adding, renaming or moving one in the reply fails
  // here.
  EXPECT_EQ(Keys(login), (Strings{"uid", "nickName", "avatarUrl", "redPacket", "goldIngot",
                                  "savePotRed", "savePotGold", "returnMoney", "status", "wxOpenid",
                                  "createTime", "nowTime", "qiPaoCount", "newcomerPackageStatus"}));
  const auto uid = login["uid"].get<std::int64_t>();
  // This login bypassed the fixture's Login, so the device is recorded by hand; otherwise Balances
  // would sign for "unknown" and send no header token.
  m_Devices[uid] = "device-A";
  EXPECT_GT(uid, 0);
  // Whole numbers below 2^53 survive being read as a double, as many JSON readers do.
  EXPECT_LT(uid, std::int64_t{1} << 53);
  EXPECT_FALSE(login["nickName"].get<std::string>().empty());
  EXPECT_EQ(login["avatarUrl"], "http://127.0.0.1:" + std::to_string(Port()) + "/avatar/" +
                                    std::to_string(uid) + ".bmp");
  for (const char* zero : {"redPacket", "goldIngot", "savePotRed", "savePotGold", "returnMoney"}) {
    EXPECT_EQ(login[zero], 0) << zero;
  }
  // The test clock stands still until it is moved, so both times equal the start exactly.
  EXPECT_EQ(login["createTime"], kStartMs);
  EXPECT_EQ(login["nowTime"], kStartMs);
  EXPECT_EQ(login["qiPaoCount"], 20);
  EXPECT_EQ(login["newcomerPackageStatus"], false);
  // Neither the code nor the device identity is echoed.
  EXPECT_EQ(login["wxOpenid"].get<std::string>().find("device-A"), std::string::npos);

  // Three days add 259,200,000 ms to nowTime below, while createTime has to stay at the first
  // login.
  AdvanceDays(3);
  const Json user = Balances(uid);
  // The token login returns a different set of members from the first login, so the two lists are
  // not interchangeable.
  EXPECT_EQ(Keys(user),
            (Strings{"uid", "nickName", "avatarUrl", "returnMoneyStatus", "redPacket", "goldIngot",
                     "savePotRed", "savePotGold", "createTime", "savePotStatus", "qiPaoCount",
                     "nowTime", "newcomerPackageStatus"}));
  EXPECT_EQ(user["uid"], uid);
  EXPECT_EQ(user["nickName"], login["nickName"]);
  EXPECT_EQ(user["avatarUrl"], login["avatarUrl"]);
  EXPECT_EQ(user["createTime"], kStartMs);
  EXPECT_EQ(user["nowTime"], kStartMs + 3 * kDayMs);
}

TEST_F(BackendLogin, SameDeviceSameAccountOtherDeviceNewAccount) {
  const std::int64_t first = Login("device-A");
  EXPECT_EQ(Login("device-A"), first);
  EXPECT_NE(Login("device-B"), first);
}

TEST_F(BackendLogin, UnknownAccountIsRefused) {
  // The uid is unknown to the fixture, so Post adds no header and the blackBox is the only token
  // the server gets.
  const std::string token = Signer("device-A").RiskToken(m_Now);
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getUserMessage", {{"uid", 999999}, {"blackBox", token}})),
            404);
  // Without a good token it is not even told whether the account exists.
  EXPECT_EQ(ErrorCodeOf(Post("fruit/user/getUserMessage", {{"uid", 999999}, {"blackBox", "t"}})),
            401);
}

TEST_F(BackendLogin, ServesAvatarPictureAndAddressLookup) {
  const std::int64_t uid = Login("device-A");
  httplib::Client client("127.0.0.1", Port());
  const auto picture = client.Get("/avatar/" + std::to_string(uid) + ".bmp");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/bmp");
  EXPECT_EQ(picture->body.substr(0, 2), "BM");
  // A 54-byte header plus 27,648 bytes of pixels. A row of 96 pixels at 3 bytes is 288 bytes,
  // already a multiple of four, so BMP needs no row padding.
  EXPECT_EQ(picture->body.size(), 54u + 96 * 96 * 3);
  // Any uid has a picture: the address does not tell whether an account exists.
  const auto unknown = client.Get("/avatar/42.bmp");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 200);
  EXPECT_EQ(unknown->body.size(), picture->body.size());

  // Parsed the way the game does: from the first "{" to just before the last character.
  const auto lookup = client.Get("/ip/lookup");
  ASSERT_TRUE(lookup);
  const std::string& text = lookup->body;
  const auto brace = text.find('{');
  ASSERT_NE(brace, std::string::npos);
  // The length leaves out the last character: in a text of 10 characters with the brace at index
  // 3, 6 characters are taken, indexes 3 to 8.
  const Json address = Json::parse(text.substr(brace, text.size() - 1 - brace));
  EXPECT_EQ(Keys(address), (Strings{"cip", "cid", "cname"}));
  EXPECT_EQ(address["cip"], "127.0.0.1");
}

// A database of the first schema: sequential uids, no devices.
void WriteFirstSchemaDatabase(const std::string& path) {
  SqliteDb db(path);
  db.Exec(R"(
    CREATE TABLE accounts (uid INTEGER PRIMARY KEY AUTOINCREMENT, openid TEXT NOT NULL UNIQUE,
      nick_name TEXT NOT NULL, channel TEXT NOT NULL DEFAULT '',
      red INTEGER NOT NULL DEFAULT 0 CHECK (red >= 0), gold INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
      pot_red INTEGER NOT NULL DEFAULT 0 CHECK (pot_red >= 0),
      pot_gold INTEGER NOT NULL DEFAULT 0 CHECK (pot_gold >= 0),
      ad_videos INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
    CREATE TABLE ledger (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES accounts (uid),
      kind TEXT NOT NULL, grant_key TEXT UNIQUE, ad_id INTEGER, red_delta INTEGER NOT NULL,
      gold_delta INTEGER NOT NULL, pot_red_delta INTEGER NOT NULL, pot_gold_delta INTEGER NOT NULL,
      ad_video INTEGER NOT NULL, day INTEGER NOT NULL, created_at INTEGER NOT NULL);
    CREATE INDEX ledger_by_uid ON ledger (uid);
    CREATE TABLE daily_counts (uid INTEGER NOT NULL, kind TEXT NOT NULL, day INTEGER NOT NULL,
      count INTEGER NOT NULL, PRIMARY KEY (uid, kind, day)) WITHOUT ROWID;
    CREATE TABLE withdrawals (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES accounts (uid),
      option_id INTEGER NOT NULL, type INTEGER NOT NULL, amount INTEGER NOT NULL,
      paid INTEGER NOT NULL, ledger_id INTEGER NOT NULL REFERENCES ledger (id),
      day INTEGER NOT NULL, created_at INTEGER NOT NULL);
    CREATE INDEX withdrawals_by_uid ON withdrawals (uid, option_id, day);
    INSERT INTO accounts (uid, openid, nick_name, red, created_at) VALUES (100001, 'o1', 'old', 500, 1);
    INSERT INTO ledger VALUES (1, 100001, 'bottom', 'k', NULL, 500, 0, 0, 0, 0, 19000, 1);
    PRAGMA user_version = 1;)");
}

// Works without the fixture because no server is needed: opening a Store on the file is what is
// being tested.
TEST(BackendSchema, AnOlderDatabaseKeepsItsAccountsAndUids) {
  if (testing_support::TestDatabase::PostgresSuite()) GTEST_SKIP() << "an SQLite file's upgrade";
  const auto dir = std::filesystem::temp_directory_path() /
                   ("redslice-backend-schema-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "backend.db").string();
  WriteFirstSchemaDatabase(path);
  {
    // The store lives in an inner block so that it is closed before the directory is removed.
    Store store(path);
    const LedgerAudit audit = store.Audit();
    EXPECT_EQ(audit.accounts, 1);
    EXPECT_EQ(audit.mismatches, 0);
    std::optional<Account> old;
    store.Run([&] {
      old = store.FindAccount(100001);
      return false;
    });
    ASSERT_TRUE(old);
    EXPECT_EQ(old->red, 500);
    // The old schema had no device column, so the account comes through with an empty one rather
    // than an invented value.
    EXPECT_TRUE(old->device.empty());
  }
  std::filesystem::remove_all(dir);
}

TEST_F(BackendLogin, AnAccountWithoutADeviceAsksForAWeChatLogin) {
  if (m_Database->IsPostgres()) GTEST_SKIP() << "accounts without devices are older SQLite files";
  // The server must release its database before the files under it are replaced.
  StopServer();
  // The -wal and -shm files go too, because SQLite would otherwise take them as belonging to the
  // new file of the same name.
  for (const char* file : {"backend.db", "backend.db-wal", "backend.db-shm"}) {
    std::filesystem::remove(m_Dir / file);
  }
  WriteFirstSchemaDatabase((m_Dir / "backend.db").string());
  StartServer();
  // The token is properly signed for device "p", so the refusal is about the account, which exists
  // but has no device to compare with: 403, not the 404 of an unknown uid.
  const Json reply = Post("fruit/user/getUserMessage",
                          {{"uid", 100001}, {"blackBox", Signer("p").RiskToken(m_Now)}});
  EXPECT_EQ(ErrorCodeOf(reply), 403);
  // Logging in from that device creates a separate account; having asked for the old one does not
  // tie the device to it.
  EXPECT_NE(Login("p"), 100001);
}

}  // namespace
}  // namespace redslice::backend::test
