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
  const Json reply = Post("fruit/user/login", LoginRequest("device-A"));
  const Json& login = DataOf(reply, 12);
  EXPECT_EQ(Keys(login), (Strings{"uid", "nickName", "avatarUrl", "redPacket", "goldIngot",
                                  "savePotRed", "savePotGold", "returnMoney", "status", "wxOpenid",
                                  "createTime", "nowTime", "qiPaoCount", "newcomerPackageStatus"}));
  const auto uid = login["uid"].get<std::int64_t>();
  m_Devices[uid] = "device-A";
  EXPECT_GT(uid, 0);
  EXPECT_LT(uid, std::int64_t{1} << 53);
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
  // Neither the code nor the device identity is echoed.
  EXPECT_EQ(login["wxOpenid"].get<std::string>().find("device-A"), std::string::npos);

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

TEST_F(BackendLogin, SameDeviceSameAccountOtherDeviceNewAccount) {
  const std::int64_t first = Login("device-A");
  EXPECT_EQ(Login("device-A"), first);
  EXPECT_NE(Login("device-B"), first);
}

TEST_F(BackendLogin, UnknownAccountIsRefused) {
  const Json reply = Post("fruit/user/getUserMessage", {{"uid", 999999}, {"blackBox", "t"}});
  EXPECT_EQ(ErrorCodeOf(reply), 404);
}

TEST_F(BackendLogin, ServesAvatarPictureAndAddressLookup) {
  const std::int64_t uid = Login("device-A");
  httplib::Client client("127.0.0.1", Port());
  const auto picture = client.Get("/avatar/" + std::to_string(uid) + ".bmp");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/bmp");
  EXPECT_EQ(picture->body.substr(0, 2), "BM");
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
  const Json address = Json::parse(text.substr(brace, text.size() - 1 - brace));
  EXPECT_EQ(Keys(address), (Strings{"cip", "cid", "cname"}));
  EXPECT_EQ(address["cip"], "127.0.0.1");
}

}  // namespace
}  // namespace redslice::backend::test
