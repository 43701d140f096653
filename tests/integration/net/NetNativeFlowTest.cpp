// The game's order against the hardened backend, with the desktop native layer in between:
// WeChat code -> risk token -> login; rewarded video completes -> risk token -> grant. The
// layer finds the backend's key through the launcher's setting, as the game's scene tests do.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BackendProcess.h"
#include "data/ConstValue.h"
#include "engine/files/Files.h"
#include "native/DesktopNativeLayer.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestBackend.h"
#include "tests/unit/net/ReplyListeners.h"

namespace {

using P = NetProtocol::Protocol;

class NetNativeFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetDataFolder((m_Backend.Dir() / "data").string());
    ASSERT_TRUE(m_Backend.Running());
    ConstValue::Host_Http_Server = m_Backend.BaseUrl();
    m_Layer = desktop::DesktopNativeLayer::Install(m_App.App());
  }
  void TearDown() override { m_Layer.reset(); }
  // The last reply delivered after `send`, once one more has arrived.
  net_test::Delivery Await(const std::function<void()>& send) {
    const size_t before = m_Listeners.deliveries.size();
    send();
    EXPECT_TRUE(web_test::StepUntil(m_App, [&] { return m_Listeners.deliveries.size() > before; }));
    return m_Listeners.deliveries.size() > before ? m_Listeners.deliveries.back()
                                                  : net_test::Delivery{-1, ""};
  }
  void WeChatLogin() {
    using Login = NetProtocol::S2CMessage<NetProtocol::S2C_Login>;
    NetManager::Instance().AddListener<Login>(P::LOGIN,
                                              [](P, Login r) { ConstValue::UserID = r.data.uid; });
    EXPECT_EQ(Await([] {
                SDKManager::Instance().WeChatLogin([](std::string code) {
                  SDKManager::Instance().Rise([code](int32_t, std::string, std::string token) {
                    MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", token,
                                                         code);
                  });
                });
              }).protocol,
              12);
  }

  testing_support::HeadlessApp m_App;
  net_test::ReplyListeners m_Listeners;
  testing_support::TestBackend m_Backend{"net-native"};
  std::unique_ptr<desktop::DesktopNativeLayer> m_Layer;
};

std::string g_LastAdID;  // the ad unit of the last completed video

// The other red packet after its video, as the offer sends it.
void WatchThenClaim() {
  SDKManager::Instance().PlayStimulateAD(
      "shipin-changzhu", [](std::string, std::string, std::string adID) {
        g_LastAdID = adID;
        SDKManager::Instance().Rise([adID](int32_t, std::string, std::string token) {
          MessageManager::Instance().C2S_OTHER_RED("Marketing", "Marketing_android_20211029", token,
                                                   std::stoll(adID));
        });
      });
}

}  // namespace

TEST_F(NetNativeFlow, AVideoPaysOnceAndTheSameDeviceKeepsItsAccount) {
  WeChatLogin();
  const int64_t uid = ConstValue::UserID;
  ASSERT_GT(uid, 0);
  EXPECT_EQ(Await(WatchThenClaim).protocol, 4);
  // A second claim without a second video is the same view: refused, shown as a tip.
  const auto again = Await([] {
    SDKManager::Instance().Rise([](int32_t, std::string, std::string token) {
      MessageManager::Instance().C2S_BUBBLE_RED("Marketing", "Marketing_android_20211029", token,
                                                std::stoll(g_LastAdID));
    });
  });
  EXPECT_EQ(again.protocol, 11);
  EXPECT_EQ(again.summary.substr(0, 3), "409");
  EXPECT_EQ(Await(WatchThenClaim).protocol, 4);
  // The weekly WeChat login again: the device's one account.
  WeChatLogin();
  EXPECT_EQ(ConstValue::UserID, uid);
}
