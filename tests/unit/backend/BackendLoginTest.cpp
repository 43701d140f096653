#include <httplib.h>

#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

using Strings = std::vector<std::string>;

class BackendLogin : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    StartServer();
  }
};

TEST_F(BackendLogin, WeChatLoginCreatesAccountAndTokenLoginReturnsIt) {
  const Json reply = Post("fruit/user/login", {{"code", "wx-code-A"}, {"channel", "kuaishou"}});
  const Json& login = DataOf(reply, 12);
  EXPECT_EQ(Keys(login), (Strings{"uid", "nickName", "avatarUrl", "redPacket", "goldIngot",
                                  "savePotRed", "savePotGold", "returnMoney", "status", "wxOpenid",
                                  "createTime", "nowTime", "qiPaoCount", "newcomerPackageStatus"}));
  const auto uid = login["uid"].get<std::int64_t>();
  EXPECT_GT(uid, 100000);
  EXPECT_FALSE(login["nickName"].get<std::string>().empty());
  EXPECT_EQ(login["avatarUrl"], "http://127.0.0.1:" + std::to_string(Port()) + "/avatar/" +
                                    std::to_string(uid) + ".bmp");
  for (const char* zero : {"redPacket", "goldIngot", "savePotRed", "savePotGold", "returnMoney"}) {
    EXPECT_EQ(login[zero], 0) << zero;
  }
  EXPECT_EQ(login["createTime"], kStartMs);
  EXPECT_EQ(login["nowTime"], kStartMs);
  EXPECT_EQ(login["qiPaoCount"], 20);
  EXPECT_EQ(login["newcomerPackageStatus"], false);
  // The code itself is never echoed or kept.
  EXPECT_EQ(login["wxOpenid"].get<std::string>().find("wx-code-A"), std::string::npos);

  AdvanceDays(3);
  const Json user = Balances(uid);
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

TEST_F(BackendLogin, SameCodeSameAccountOtherCodeNewAccount) {
  const std::int64_t first = Login("wx-code-A");
  EXPECT_EQ(Login("wx-code-A"), first);
  EXPECT_NE(Login("wx-code-B"), first);
}

TEST_F(BackendLogin, UnknownAccountIsRefused) {
  const Json reply = Post("fruit/user/getUserMessage", {{"uid", 999999}, {"blackBox", "t"}});
  EXPECT_EQ(ErrorCodeOf(reply), 404);
}

TEST_F(BackendLogin, ServesAvatarPictureAndAddressLookup) {
  const std::int64_t uid = Login("wx-code-A");
  httplib::Client client("127.0.0.1", Port());
  const auto picture = client.Get("/avatar/" + std::to_string(uid) + ".bmp");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/bmp");
  EXPECT_EQ(picture->body.substr(0, 2), "BM");
  EXPECT_EQ(picture->body.size(), 54u + 96 * 96 * 3);
  const auto unknown = client.Get("/avatar/42.bmp");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);

  // Parsed the way the game does: from the first "{" to just before the last character.
  const auto lookup = client.Get("/ip/lookup");
  ASSERT_TRUE(lookup);
  const std::string& text = lookup->body;
  const auto brace = text.find('{');
  ASSERT_NE(brace, std::string::npos);
  const Json address = Json::parse(text.substr(brace, text.size() - 1 - brace));
  EXPECT_EQ(Keys(address), (Strings{"cip", "cid", "cname"}));
  EXPECT_EQ(address["cip"], "127.0.0.1");
}

}  // namespace
}  // namespace redslice::backend::test
