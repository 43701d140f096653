// The whole loop against the reference backend, headless: the real menu, the desktop native
// layer (videos complete at once), an account made through the backend's login. A red packet
// is cut, its offer opened, the video watched, the grant asked for with a fresh risk token,
// and the reward panel and the counters show what the backend holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendProcess.h"
#include "app/Autoplay.h"
#include "app/Bootstrap.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "game/LevelManager.h"
#include "native/DesktopNativeLayer.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "screens/rewards/RewardPanel.h"
#include "tests/scenes/menu/MenuScene.h"
#include "tests/scenes/rewards/RewardScene.h"
#include "tests/support/Harness.h"
#include "tests/support/TestBackend.h"
#include "ui/UIManager.h"

using menu_test::MenuScene;
using NP = NetProtocol;
using testing_support::LogCapture;

namespace {

constexpr int kFps = 15;

template <class T>
T* Open() {
  UIManager& ui = UIManager::Instance();
  return ui.IsOpen<T>() ? ui.GetScript<T>() : nullptr;
}

class RewardLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Backend.Running());
    ConstValue::Host_Http_Server = m_Backend.BaseUrl();
    ConstValue::Host_Request_IPAddress = m_Backend.BaseUrl() + "ip/lookup";
    m_Scene = std::make_unique<MenuScene>();
    m_Native = desktop::DesktopNativeLayer::Install(m_Scene->App(), /*instantAds=*/true);
    WireManagers();
    Login();
  }
  void TearDown() override {
    m_Native.reset();
    m_Scene.reset();
  }

  // An account through the backend's login path, with a WeChat code and a risk token from
  // the native layer (the backend takes only what the device signed), applied as the login
  // does.
  void Login() {
    NetManager::Instance().AddListener<NP::S2CMessage<NP::S2C_Login>>(
        NP::Protocol::LOGIN, [](NP::Protocol, NP::S2CMessage<NP::S2C_Login> r) {
          ConstValue::UserID = r.data.uid;
          ConstValue::RedPacket = r.data.redPacket;
          ConstValue::Gold = r.data.goldIngot;
        });
    std::optional<std::string> code;
    SDKManager::Instance().WeChatLogin([&](std::string c) { code = c; });
    ASSERT_TRUE(Scene().Until([&] { return code.has_value(); }, kFps));
    MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", Token(), *code);
    ASSERT_TRUE(Scene().UntilReply([] { return ConstValue::UserID > 0; }));
  }
  std::string Token() {
    std::optional<std::string> token;
    SDKManager::Instance().Rise([&](int32_t, std::string, std::string t) { token = t; });
    EXPECT_TRUE(Scene().Until([&] { return token.has_value(); }, kFps));
    return token.value_or("");
  }
  // The backend's balances for this account, asked fresh.
  std::pair<int64_t, int64_t> BackendBalance() {
    static std::optional<std::pair<int64_t, int64_t>> answer;
    static bool subscribed = false;
    if (!subscribed) {
      NetManager::Instance().AddListener<NP::S2CMessage<NP::S2C_USER_MESSAGE>>(
          NP::Protocol::USER_MESSAGE, [](NP::Protocol, NP::S2CMessage<NP::S2C_USER_MESSAGE> r) {
            answer = {r.data.redPacket, r.data.goldIngot};
          });
      subscribed = true;
    }
    answer.reset();
    MessageManager::Instance().C2S_TokenLogin("Login", "Login_android_20211029", Token(),
                                              ConstValue::UserID);
    EXPECT_TRUE(Scene().UntilReply([] { return answer.has_value(); }));
    return answer.value_or(std::pair<int64_t, int64_t>{-1, -1});
  }
  MenuScene& Scene() { return *m_Scene; }
  void RunToGame() {
    ASSERT_TRUE(Scene().Until(
        [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; },
        10 * kFps));
  }
  RedPacketPanel* RestingOffer() {
    Scene().Until([] { return Open<RedPacketPanel>() != nullptr; }, 3 * kFps);
    Scene().Frames(12);
    return Open<RedPacketPanel>();
  }
  void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    MenuScene::Tap(*button->Owner().GetComponent<engine::RectTransform>());
    Scene().Frames(5);
  }
  static std::string Counter(const engine::Ref<engine::Text>& label) { return label->text; }

  testing_support::TestBackend m_Backend{"reward-loop", {"--seed", "9"}};
  std::unique_ptr<MenuScene> m_Scene;
  std::unique_ptr<desktop::DesktopNativeLayer> m_Native;
};

}  // namespace

TEST_F(RewardLoop, ACutRedPacketsOfferPaysThroughTheBackendAndTheCountersShowItsBalance) {
  MainMenuPage& page = Scene().Open();
  RunToGame();
  const auto before = BackendBalance();

  // Two offers in a row: the cut red packet's, and the fixed red packet's behind it.
  GameSeams::TriggerOtherRedPacket("刀切红包视频", "大量红包");
  GameManager::Instance().CurrentGame()->ChangeState(GlobalEnum::GameState::Pause);
  std::optional<bool> fixedTaken;
  RedPacketManagerExtension::TriggerOtherRedPacket(
      RedPacketManager::Instance(), "常驻红包视频", "幸运红包",
      EventAction<bool>([&](bool taken) { fixedTaken = taken; }));

  RedPacketPanel* offer = RestingOffer();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(RedPacketManager::Instance().QueuedCount(), 1u);
  Press(offer->OpenButton());
  ASSERT_TRUE(Scene().UntilReply([] { return Open<RewardPanel>() != nullptr; }))
      << "video → risk token → grant → reward panel";
  auto* reward = Open<RewardPanel>();
  EXPECT_GT(reward->RedPacket(), 0);
  EXPECT_EQ(reward->RedPacket(), ConstValue::RedPacket - before.first) << "the gain it shows";
  EXPECT_EQ(BackendBalance(), std::make_pair(ConstValue::RedPacket, ConstValue::Gold));

  // The claim (the reward panel is above the next offer) counts the menu's counters up to the
  // backend's totals.
  Press(Open<RewardPanel>()->GetButton());
  Scene().Seconds(1.5);
  EXPECT_EQ(Counter(page.View().m_RedPacketLabel), std::to_string(ConstValue::RedPacket));
  EXPECT_EQ(Counter(page.View().m_GoldLabel), std::to_string(ConstValue::Gold));

  // The fixed red packet's offer waited behind; closing it asks for nothing.
  offer = RestingOffer();
  ASSERT_NE(offer, nullptr);
  const auto paid = BackendBalance();
  const int32_t videos = DataManager::Instance().PlayerData().StimulateCount;
  Press(offer->CloseButton());
  EXPECT_EQ(fixedTaken, false);
  EXPECT_EQ(DataManager::Instance().PlayerData().StimulateCount, videos);
  Scene().Seconds(0.5);
  EXPECT_EQ(BackendBalance(), paid);
  EXPECT_EQ(GameManager::Instance().CurrentState(), GlobalEnum::GameState::Running)
      << "the last pop-up's close let the level go on";

  // The 101st video of the day is refused with its tip, and nothing is granted.
  DataManager::Instance().PlayerData().StimulateCount = ADManager::kDailyStimulateLimit;
  std::optional<bool> cappedTaken;
  RedPacketManagerExtension::TriggerOtherRedPacket(
      RedPacketManager::Instance(), "过关红包视频", "过关红包",
      EventAction<bool>([&](bool taken) { cappedTaken = taken; }));
  offer = RestingOffer();
  ASSERT_NE(offer, nullptr);
  LogCapture log;
  Press(offer->OpenButton());
  EXPECT_EQ(cappedTaken, false);
  EXPECT_TRUE(log.Contains("the daily cap"));
  Scene().Seconds(0.5);
  EXPECT_FALSE(Open<RewardPanel>());
  EXPECT_EQ(BackendBalance(), paid);

  // A defeat shows the defeated panel with the level's red packets.
  ConstValue::FruitRedPacketCount = 4;
  LevelManager::Instance().ClearCurrent();
  EventCenter::Instance().TriggerEvent(EventType::GameOver);
  ASSERT_TRUE(Scene().Until([] { return Open<DefeatedPanel>() != nullptr; }, 4 * kFps));
  EXPECT_EQ(Open<DefeatedPanel>()->RedPacket(), 4);
  // The level-end report is answered with the new totals, in wall time.
  EXPECT_TRUE(Scene().UntilReply([&] { return ConstValue::RedPacket > paid.first; }))
      << "the four sliced red packets were paid";
  EXPECT_EQ(BackendBalance(), std::make_pair(ConstValue::RedPacket, ConstValue::Gold));
}

TEST_F(RewardLoop, TheBackendRefusingWhileAnOfferIsOpenLeavesTheBalanceAsItLastSaid) {
  Scene().Open();
  RunToGame();
  const auto before = BackendBalance();
  ConstValue::UserID += 1000;  // an account the backend does not know: every grant is refused
  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), "过关红包视频",
                                                   "过关红包");
  RedPacketPanel* offer = RestingOffer();
  ASSERT_NE(offer, nullptr);
  LogCapture log;
  Press(offer->OpenButton());
  EXPECT_TRUE(Scene().UntilReply([&] { return log.Contains("Tip: "); })) << "the refusal is shown";
  EXPECT_FALSE(Open<RewardPanel>());
  EXPECT_EQ(ConstValue::RedPacket, before.first);
  ConstValue::UserID -= 1000;
  EXPECT_EQ(BackendBalance(), before);

  // Backend gone: the request fails, the game goes on.
  m_Backend.Stop();
  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), "过关红包视频",
                                                   "过关红包");
  offer = RestingOffer();
  ASSERT_NE(offer, nullptr);
  Press(offer->OpenButton());
  EXPECT_TRUE(
      Scene().UntilReply([] { return rewards_test::TipShown(NetManager::Tip_RequestFailed); }));
  EXPECT_EQ(ConstValue::RedPacket, before.first);
  EXPECT_EQ(GameManager::Instance().CurrentState(), GlobalEnum::GameState::Running);
}

TEST_F(RewardLoop, AnAutoplaySessionEarnsAndEndsWithTheBackendsBalance) {
  AutoplayBot* bot = InstallAutoplay();
  ASSERT_NE(bot, nullptr);
  MainMenuPage& page = Scene().Open();
  // Two levels cleared: their level red packets opened and claimed, cut red packets too.
  Scene().Until(
      [] {
        return LevelManager::Instance().CurrentLevel().LevelID() >= 3 &&
               GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running;
      },
      15 * 180);
  EXPECT_GE(LevelManager::Instance().CurrentLevel().LevelID(), 3);
  Scene().Seconds(2);  // the last claim's count-up
  // The bot plays on: a reply still on its way moves the totals to where the backend has them.
  std::pair<int64_t, int64_t> balance;
  EXPECT_TRUE(Scene().UntilReply([&] {
    balance = BackendBalance();
    return balance == std::make_pair(ConstValue::RedPacket, ConstValue::Gold);
  }));
  EXPECT_GT(balance.first, 0) << bot->TapCount() << " taps";
  EXPECT_EQ(ConstValue::RedPacket, balance.first);
  EXPECT_EQ(ConstValue::Gold, balance.second);
  EXPECT_GT(DataManager::Instance().PlayerData().StimulateCount, 0) << "videos were watched";
  EXPECT_EQ(Counter(page.View().m_RedPacketLabel), std::to_string(balance.first));
}
