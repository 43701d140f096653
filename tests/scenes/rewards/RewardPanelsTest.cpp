// The reward and result panels in the real menu: what the backend's replies open, the claim
// that plays once and counts the counters up to the totals, the defeat and prompt panels, and
// a full-size picture of each.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "engine/ui/Text.h"
#include "net/MessageManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketRewardPanel.h"
#include "screens/rewards/RewardPanel.h"
#include "screens/rewards/VictoryPanel.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/withdraw/WithdrawPanel.h"
#include "tests/scenes/rewards/RewardScene.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalServer.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

using menu_test::MenuScene;
using rewards_test::OpenPanel;
using rewards_test::Receive;
using rewards_test::Reply;

namespace {

// Feeds backend replies to the net manager and checks which panel opens, what it displays and what
// its buttons do to the currency counters. A reply carries new totals: the balances take them on
// receipt, the panel shows the difference from the old ones, and the menu labels move only after a
// claim raises CurrencyIncrement. The fixture fixes the starting balances and records those
// events, so a claim played twice or not at all shows up in increments. A derived fixture reuses
// the setup at full size for pictures.
constexpr int kFps = 15;

class RewardPanels : public ::testing::Test {
 protected:
  // The scale is a parameter so that the picture fixture can ask for full size while the other
  // tests run on a quarter-size surface.
  explicit RewardPanels(float scale = 0.25f) : scene({.scale = scale}) {
    page = &scene.Open();
    WireManagers();
    // These balances are the baseline for the gains expected below. They are set after the menu
    // has opened, so the event that follows is needed to bring its labels up to date.
    ConstValue::RedPacket = 1000;
    ConstValue::Gold = 50;
    EventCenter::Instance().TriggerEvent(EventType::RefreshCurrency, int64_t{1000}, int64_t{50});
    EventCenter::Instance().RegisterEvent(
        EventType::CurrencyIncrement, EventAction<int64_t, int64_t>([this](int64_t r, int64_t g) {
          increments.push_back({r, g});
        }));
  }
  void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    MenuScene::Tap(*button->Owner().GetComponent<engine::RectTransform>());
    scene.Frames(5);
  }
  // The path is followed without null checks, so it must name an existing child that has a Text
  // component.
  static std::string Label(const UIPanel& panel, const char* path) {
    return panel.Owner().GetTransform().Find(path)->Owner().GetComponent<engine::Text>()->text;
  }

  MenuScene scene;
  MainMenuPage* page = nullptr;
  std::vector<std::pair<int64_t, int64_t>> increments;
};

}  // namespace

TEST_F(RewardPanels, AnOtherRewardShowsItsGainsAndTheClaimCountsTheCountersUpOnce) {
  // Against the baseline of 1000 and 50, totals of 3400 and 650 give gains of 3400 - 1000 = 2400
  // and 650 - 50 = 600.
  Receive(Reply(4, 3400, 650));
  auto* panel = OpenPanel<RewardPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Layer(), UILayer::Layer_Panel_4);
  EXPECT_EQ(Label(*panel, "Card/Amounts/RedPacket"), "2400");
  EXPECT_EQ(Label(*panel, "Card/Amounts/Gold"), "600");
  EXPECT_EQ(Label(*panel, "Card/NeedGold"), "需要元宝：650/3000");
  // The native banner starts under the card: its anchor, in screen pixels from the top.
  EXPECT_NEAR(panel->ImageTopMargin(), 1920 / 2 - 40 + 600, 2);
  EXPECT_EQ(page->View().m_RedPacketLabel->text, "1000") << "counted up on the claim";
  scene.Frames(5);
  Press(panel->GetButton());
  EXPECT_FALSE(OpenPanel<RewardPanel>());
  EXPECT_TRUE(panel->IsGet());
  panel->Close();  // closing again plays no second claim
  ASSERT_EQ(increments.size(), 1u);
  EXPECT_EQ(increments[0], std::make_pair(int64_t{3400}, int64_t{650}));
  // The labels count up over time, so the totals are read only after 23 frames.
  scene.Seconds(1.5);
  EXPECT_EQ(page->View().m_RedPacketLabel->text, "3400");
  EXPECT_EQ(page->View().m_GoldLabel->text, "650");
}

// Replies finish in any order: the totals of an older grant that arrives after a newer one's
// must not take the balances (and the counters counting up to them) back.
TEST_F(RewardPanels, AnOlderGrantArrivingLastDoesNotTakeTheTotalsBack) {
  std::atomic<int> received{0};
  std::atomic<bool> newerApplied{false};
  web_test::LocalServer server;
  server.Http().Post("/fruit/user/getReward", [&](const httplib::Request&, httplib::Response& res) {
    const bool older = received++ == 0;
    // The older reply waits for the newer one to be applied (bounded: 20 s).
    for (int i = 0; older && !newerApplied && i < 2000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(Reply(3, older ? 2000 : 3000, 50), "application/json");
  });
  server.Start();
  ConstValue::SetHostHttpServer(server.Url());
  MessageManager::Instance().C2S_FRUIT_SLICE(1);
  ASSERT_TRUE(scene.UntilReply([&] { return received == 1; }, 10))
      << "the older request is at the backend";
  MessageManager::Instance().C2S_FRUIT_SLICE(1);
  ASSERT_TRUE(scene.UntilReply([&] { return increments.size() == 1; }, 10));
  newerApplied = true;
  ASSERT_TRUE(scene.UntilReply([&] { return increments.size() == 2; }, 10));
  EXPECT_EQ(ConstValue::RedPacket, 3000);
  EXPECT_EQ(increments[0], std::make_pair(int64_t{3000}, int64_t{50}));
  EXPECT_EQ(increments[1], std::make_pair(int64_t{3000}, int64_t{50})) << "never back to 2000";
  scene.Seconds(1.5);
  EXPECT_EQ(page->View().m_RedPacketLabel->text, "3000");
}

// A reward reply is written to the save as soon as it is applied (the task progress it
// brings), not only at the next lifecycle event: a crash later keeps it.
TEST_F(RewardPanels, EveryRewardReplyIsWrittenToTheSaveAtOnce) {
  for (int mid : {1, 2, 3, 4}) {
    SCOPED_TRACE(mid);
    std::filesystem::remove(ConstValue::Path_Data_PlayerData);
    Receive(Reply(mid, 2000 + mid, 60));
    EXPECT_TRUE(std::filesystem::exists(ConstValue::Path_Data_PlayerData));
  }
}

TEST_F(RewardPanels, ABottomRewardShowsCashOnlyAndItsCloseButtonsClaim) {
  // The cash gain is 1120 - 1000 = 120; the gold total equals the baseline of 50, so there is no
  // gold gain.
  Receive(Reply(2, 1120, 50));
  auto* panel = OpenPanel<RedPacketRewardPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Label(*panel, "Card/Amount/Value"), "120");
  EXPECT_EQ(panel->RedPacket(), 120);
  scene.Frames(5);
  Press(panel->Owner().GetTransform().Find("Card/Close")->Owner().GetComponent<engine::Button>());
  EXPECT_FALSE(OpenPanel<RedPacketRewardPanel>());
  EXPECT_EQ(increments.size(), 1u);
}

TEST_F(RewardPanels,
       TheDefeatedPanelsCloseButtonPlaysNoClaimAndAReplyAfterAClosedPanelStillCounts) {
  // Opened directly instead of by a reply, so the balances stay at the baseline.
  auto* panel = UIManager::Instance().OpenPanel<DefeatedPanel>(UILayer::Layer_Panel_4);
  ASSERT_NE(panel, nullptr);
  panel->ShowReward(3, 0);
  scene.Frames(5);
  Press(panel->Owner().GetTransform().Find("Card/Close")->Owner().GetComponent<engine::Button>());
  EXPECT_FALSE(panel->IsGet());
  EXPECT_TRUE(increments.empty());

  // A reward that arrives once its offer has long closed still updates the balances.
  Receive(Reply(1, 2000, 80));
  // The balance changes as soon as the reply is handled, without any claim.
  EXPECT_EQ(ConstValue::RedPacket, 2000);
  EXPECT_NE(OpenPanel<RewardPanel>(), nullptr);
}

namespace {

// Flying icons under the tip node now.
int FlyingIcons() {
  const engine::Transform& node = UIManager::Instance().UITipNode()->GetTransform();
  int icons = 0;
  for (int i = 0; i < node.ChildCount(); ++i) {
    const engine::SceneObject& child = node.GetChild(i)->Owner();
    icons += child.ActiveSelf() && child.Name().find("Icon") == 0;
  }
  return icons;
}

}  // namespace

// "去提现" claims once, closes the reward and opens the withdraw screen on layer 160.
TEST_F(RewardPanels, GoingToWithdrawClaimsOnceAndOpensTheWithdrawPanelOn160) {
  Receive(Reply(4, 3400, 650));
  auto* panel = OpenPanel<RewardPanel>();
  ASSERT_NE(panel, nullptr);
  scene.Frames(5);
  Press(panel->GotoWithdrawButton());
  EXPECT_TRUE(panel->IsGet());
  EXPECT_FALSE(OpenPanel<RewardPanel>());
  ASSERT_EQ(increments.size(), 1u);
  EXPECT_EQ(FlyingIcons(), 0) << "the claim's icons landed as the withdraw panel opened over them";
  auto* withdraw = OpenPanel<WithdrawPanel>();
  ASSERT_NE(withdraw, nullptr);
  EXPECT_EQ(withdraw->Layer(), UILayer::Layer_Panel_3);
}

// The defeated panel's replay claims the level's red packets: icons fly, the counters count
// up once, the panel closes.
TEST_F(RewardPanels, TheDefeatedPanelsReplayClaimsOnceWithFlyingIcons) {
  auto* panel = UIManager::Instance().OpenPanel<DefeatedPanel>(UILayer::Layer_Panel_4);
  ASSERT_NE(panel, nullptr);
  panel->ShowReward(3, 0);
  scene.Frames(5);
  Press(panel->ReplayButton());
  EXPECT_TRUE(panel->IsGet());
  EXPECT_GT(FlyingIcons(), 0);
  ASSERT_EQ(increments.size(), 1u);
  EXPECT_EQ(increments[0], std::make_pair(int64_t{1000}, int64_t{50}));
  scene.Seconds(1);
  EXPECT_FALSE(OpenPanel<DefeatedPanel>());
  panel->Close();  // no second claim
  EXPECT_EQ(increments.size(), 1u);
}

TEST_F(RewardPanels, AWarmPromptIsFilledFromTheTextTableAndItsConfirmRunsTheCallersHandler) {
  // The handler captures this counter by reference, so the counter must outlive the press that
  // runs it.
  int entered = 0;
  WarmPromptPanel* panel = WarmPromptPanel::Command(
      "提现到账", WarmPromptPanel::EnterAction([&](WarmPromptPanel&) { ++entered; }));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Layer(), UILayer::Layer_Panel_3);
  EXPECT_EQ(Label(*panel, "Card/Ribbon/Title"), "提现申请成功");
  scene.Frames(5);
  Press(panel->ConfirmButton());
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(OpenPanel<WarmPromptPanel>()) << "the caller's handler decides to close it";

  // A key absent from the text table yields a null panel and an error naming the key, so callers
  // must be ready for null.
  testing_support::LogCapture log;
  EXPECT_EQ(WarmPromptPanel::Command("没有这条提示"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有这条提示"));
}

namespace {

class PanelPictures : public RewardPanels {
 protected:
  PanelPictures() : RewardPanels(1) {}
  void Shoot(const std::string& name) {
    scene.Seconds(0.6);
    scene.Shot("tests/scenes/rewards/" + name + ".png");
  }
};

}  // namespace

TEST_F(PanelPictures, EachPanelAt1080x1920) {
  UIManager& ui = UIManager::Instance();
  Receive(Reply(4, 3400, 650));
  Shoot("reward-panel");
  ui.CloseAll();
  // CloseAll took the main menu away too, so it is opened again to lie behind the next panel.
  ui.OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
  // The first reply left the balance at 3400, so this total gives a gain of 120 and leaves the
  // gold unchanged.
  Receive(Reply(2, 3520, 650));
  Shoot("redpacket-reward-panel");
  // From here panels are closed by type, which keeps the menu open underneath for the remaining
  // pictures.
  ui.ClosePanel<RedPacketRewardPanel>();
  WarmPromptPanel::Command("新手礼包");
  Shoot("warm-prompt-panel");
  ui.ClosePanel<WarmPromptPanel>();
  ui.OpenPanel<VictoryPanel>(UILayer::Layer_Panel_4);
  Shoot("victory-panel");
}
