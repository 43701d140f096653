// What the offers do once their video has been watched (or, for the tap-to-fill red packet,
// at once): the analytics id, a fresh risk token, then the request carrying it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/native/NativeRegistry.h"
#include "net/SDKManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"

namespace {

using testing_support::LogCapture;

class RedPacketOffers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetDataFolder(testing_support::FreshFolder("red-packet-offers").string());
    engine::NativeRegistry::Register(
        SDKManager::CLASS_MAIN,
        native_test::RecordingClass(&calls, {"RegisterListener", "Rise", "MobClickAgent"}));
    SDKManager::Instance();
    calls.clear();
  }
  // The token answer, as the native layer gives it in a later frame.
  void AnswerToken(const std::string& token) {
    SDKManager::Instance().Receiver().OnReceiveToken(0, "success", token);
  }

  testing_support::HeadlessApp app;
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(RedPacketOffers, AWatchedOtherVideoReportsTheFixedPositionAloneThenSendsWithTheToken) {
  struct Case {
    const char* position;
    std::vector<std::string> calls;
  };
  for (const Case& c : {Case{"shipin-changzhu", {"MobClickAgent(Changzhuhongbao)", "Rise()"}},
                        Case{"shipin-daoqie", {"Rise()"}}}) {
    SCOPED_TRACE(c.position);
    calls.clear();
    LogCapture log;
    RedPacketManagerExtension::OtherRedPacketCompletion()(c.position, "desktop", "6300000304");
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(log.Contains("Send Message")) << "nothing is sent before the token";
    AnswerToken("tok-1");
    EXPECT_TRUE(log.Contains("\"type\":4,\"adId\":6300000304"));
  }
}

TEST_F(RedPacketOffers, TheTapToFillRedPacketReportsAndSendsEveryTimeWithoutAVideo) {
  for (int i = 0; i < 3; ++i) {
    calls.clear();
    LogCapture log;
    RedPacketManagerExtension::TriggerBottomRedPacket(RedPacketManager::Instance());
    EXPECT_EQ(calls, (std::vector<std::string>{"MobClickAgent(dibuhongbao)", "Rise()"}));
    AnswerToken("tok-" + std::to_string(i));
    EXPECT_TRUE(log.Contains("\"type\":2,")) << i;
  }
  EXPECT_FALSE(RedPacketManager::Instance().CurrentRedPacket()) << "no pop-up, no queue";
}
