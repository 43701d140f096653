// The saving pot, the turntable and the settings page in the real game, and full-size
// pictures of every screen behind the main menu's side buttons (kept under the build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/PlayerData.h"
#include "rewards/RedPacketManager.h"
#include "screens/MainMenuPage.h"
#include "screens/RedPacketPanel.h"
#include "screens/SavingPotPanel.h"
#include "screens/SettingPage.h"
#include "screens/TaskRewardPanel.h"
#include "screens/TurntablePanel.h"
#include "screens/UserProtocolPanel.h"
#include "screens/WarmPromptPanel.h"
#include "screens/WithdrawPanel.h"
#include "screens/WithdrawRecordPanel.h"
#include "tests/scenes/screens/ScreensScene.h"
#include "ui/UIManager.h"

using screens_test::ScreensScene;

namespace {

engine::RectTransform& RectOf(const engine::Component& c) {
  return *c.Owner().GetComponent<engine::RectTransform>();
}

MainMenuView& Menu() {
  return UIManager::Instance().GetScript<MainMenuPage>()->View();
}

::PlayerData& Player() {
  return DataManager::Instance().PlayerData();
}

float PointerAngle(const TurntablePanel& panel) {
  return panel.PointerRect()->GetTransform().LocalEulerAngles().z;
}

}  // namespace

TEST(SavingPotScene, ThePotIsTakenOnceADay) {
  ScreensScene scene;
  scene.Login();
  scene.Grant(2);  // each puts a fifth of it into the pot
  ASSERT_GT(ConstValue::SavingPot_RedPacket, 0);
  const int64_t pot = ConstValue::SavingPot_RedPacket, red = ConstValue::RedPacket;
  scene.Tap(RectOf(*Menu().m_SavingPotButton));
  auto* panel = UIManager::Instance().GetScript<SavingPotPanel>();
  ASSERT_TRUE(panel && UIManager::Instance().IsOpen<SavingPotPanel>());
  ASSERT_TRUE(panel->GetButton()->Owner().ActiveSelf());
  scene.Tap(RectOf(*panel->GetButton()));
  ASSERT_TRUE(scene.Until([&] { return ConstValue::RedPacket == red + pot; }));
  EXPECT_TRUE(ScreensScene::TipShown(SavingPotPanel::Tip_Success));
  EXPECT_EQ(ConstValue::SavingPot_RedPacket, 0);
  EXPECT_TRUE(Player().IsGetSavingPot);
  EXPECT_FALSE(panel->GetButton()->Owner().ActiveSelf());
  EXPECT_TRUE(panel->AfterButton()->Owner().ActiveSelf());
  scene.Seconds(3);  // the first tip has gone
  panel->GetSavingPot();
  scene.Seconds(0.2);
  EXPECT_TRUE(ScreensScene::TipShown(SavingPotPanel::Tip_Taken));
  EXPECT_EQ(ConstValue::RedPacket, red + pot);
}

TEST(TurntableScene, SpinsRunDownToARefusalAndEachPrizeOpensItsOffer) {
  ScreensScene scene;
  Player().TruntableCount = 2;
  scene.Tap(RectOf(*Menu().m_TurntableButton));
  auto* panel = UIManager::Instance().GetScript<TurntablePanel>();
  ASSERT_TRUE(panel && UIManager::Instance().IsOpen<TurntablePanel>());
  for (int left = 1; left >= 0; --left) {
    scene.Tap(RectOf(*panel->StartButton()));
    ASSERT_TRUE(panel->Spinning());
    panel->StartTurntable();  // a second press during the spin starts nothing
    scene.Seconds(1);
    EXPECT_EQ(Player().TruntableCount, left + 1);  // used only once the spin completes
    ASSERT_TRUE(scene.Until([&] { return !panel->Spinning(); }));
    EXPECT_EQ(Player().TruntableCount, left);
    // Twenty turns plus the prize's sector: the pointer rests on a multiple of 60 degrees.
    const float rest = std::fmod(std::fabs(PointerAngle(*panel)) + 0.5f, 60.0f);
    EXPECT_LT(rest, 1.0f) << PointerAngle(*panel);
    // The sector's red packet is offered through the ordinary red-packet flow.
    const auto& offered = RedPacketManager::Instance().CurrentRedPacket();
    ASSERT_TRUE(offered.has_value());
    EXPECT_NE(std::find(panel->RewardList().begin(), panel->RewardList().end(), offered->Title),
              panel->RewardList().end());
    ASSERT_TRUE(UIManager::Instance().IsOpen<RedPacketPanel>());
    auto* offer = UIManager::Instance().GetScript<RedPacketPanel>();
    ASSERT_TRUE(scene.Until([&] { return offer->CloseButton()->Owner().ActiveInHierarchy(); }));
    scene.Seconds(1);  // the envelope has slid in
    scene.Tap(RectOf(*offer->CloseButton()));
    ASSERT_TRUE(scene.Until([] { return !UIManager::Instance().IsOpen<RedPacketPanel>(); }));
    scene.Seconds(0.5);
  }
  scene.Tap(RectOf(*panel->StartButton()));
  EXPECT_TRUE(ScreensScene::TipShown(TurntablePanel::Tip_NoSpins));
  EXPECT_FALSE(panel->Spinning());

  // Closing mid-spin cancels it: no spin used, the pointer back at rest.
  Player().TruntableCount = 1;
  panel->StartTurntable();
  scene.Seconds(1);
  panel->Close();
  scene.Seconds(3);
  EXPECT_EQ(Player().TruntableCount, 1);
  EXPECT_EQ(PointerAngle(*panel), 0);
}

TEST(SettingScene, TheSoundSwitchSlidesAppliesAndIsSaved) {
  ScreensScene scene(0.25f, false);
  ConstValue::UserID = 123456;
  scene.Tap(RectOf(*Menu().m_UserHead));
  auto* page = UIManager::Instance().GetScript<SettingPage>();
  ASSERT_TRUE(page && UIManager::Instance().IsOpen<SettingPage>());
  EXPECT_EQ(page->AudioHandle()->AnchoredPosition().x, SettingPage::kHandleX);
  // Two quick flips: the knob ends on the last target.
  scene.Tap(RectOf(*page->AudioToggle()));
  scene.Tap(RectOf(*page->AudioToggle()));
  scene.Tap(RectOf(*page->AudioToggle()));
  scene.Seconds(0.5);
  EXPECT_FALSE(Player().AudioSwitch);
  EXPECT_EQ(page->AudioHandle()->AnchoredPosition().x, -SettingPage::kHandleX);

  DataManager::Instance().SaveData();
  std::ifstream file(ConstValue::Path_Data_PlayerData);
  const std::string saved((std::istreambuf_iterator<char>(file)), {});
  ::PlayerData restarted;
  std::string error;
  ASSERT_TRUE(::PlayerData::FromText(saved, restarted, error)) << error;
  EXPECT_FALSE(restarted.AudioSwitch);

  // The knob is placed for the saved switch on every open, at once.
  page->Close();
  scene.Seconds(0.5);
  page->AudioHandle()->SetAnchoredPosition({0, 0});
  scene.Tap(RectOf(*Menu().m_UserHead));
  EXPECT_EQ(page->AudioHandle()->AnchoredPosition().x, -SettingPage::kHandleX);

  // The agreement and the privacy policy open over the page, which is still there after.
  for (engine::Button* button : {page->UserProtocolButton(), page->PricacyProtocolButton()}) {
    ASSERT_NE(button, nullptr);
    scene.Tap(RectOf(*button));
    ASSERT_TRUE(UIManager::Instance().IsOpen<UserProtocolPanel>());
    UIManager::Instance().ClosePanel<UserProtocolPanel>();
    scene.Seconds(0.5);
  }

  // Delete account and log out only explain how: the account and the page stay as they are.
  for (engine::Button* button : {page->DeleteAccountButton(), page->LogoutButton()}) {
    scene.Tap(RectOf(*button));
    auto* prompt = UIManager::Instance().GetScript<WarmPromptPanel>();
    ASSERT_TRUE(prompt && UIManager::Instance().IsOpen<WarmPromptPanel>());
    scene.Tap(RectOf(*prompt->ConfirmButton()));
    scene.Seconds(0.5);
    EXPECT_FALSE(UIManager::Instance().IsOpen<WarmPromptPanel>());
  }
  EXPECT_EQ(ConstValue::UserID, 123456);
  EXPECT_TRUE(UIManager::Instance().IsOpen<SettingPage>());
}

// After a restart with the sound saved off, the page shows the switch off (not an "on" switch
// under an "off" knob, whose first flip only turned it off again), the build's version and the
// user id with two spaces after the colon.
TEST(SettingScene, ShowsTheSavedSwitchTheBuildsVersionAndTheUserID) {
  ScreensScene scene(0.25f, false);
  ConstValue::UserID = 123456;
  Player().AudioSwitch = false;
  scene.Tap(RectOf(*Menu().m_UserHead));
  auto* page = UIManager::Instance().GetScript<SettingPage>();
  ASSERT_TRUE(page && UIManager::Instance().IsOpen<SettingPage>());
  ASSERT_TRUE(page->VersionLabel() && page->UserIDLabel());
  EXPECT_EQ(page->VersionLabel()->text, std::string("v") + REDSLICE_PROJECT_VERSION);
  EXPECT_EQ(page->UserIDLabel()->text, "ID:  123456");
  EXPECT_FALSE(page->AudioToggle()->IsOn());
  EXPECT_EQ(page->AudioHandle()->AnchoredPosition().x, -SettingPage::kHandleX);

  scene.Tap(RectOf(*page->AudioToggle()));
  scene.Seconds(0.5);
  EXPECT_TRUE(page->AudioToggle()->IsOn());
  EXPECT_TRUE(Player().AudioSwitch);
  EXPECT_EQ(page->AudioHandle()->AnchoredPosition().x, SettingPage::kHandleX);
}

TEST(ScreensScreenshot, EveryScreenBehindTheSideButtonsAt1080x1920) {
  ScreensScene scene(1);
  scene.Login();
  scene.Grant(3);
  scene.Tap(RectOf(*Menu().m_RedPacketWithdrawButton));
  scene.Seconds(1);
  scene.Shot("withdraw.png");
  auto* withdraw = UIManager::Instance().GetScript<WithdrawPanel>();
  withdraw->OnSelected(withdraw->Toggle(6), true);
  withdraw->Withdraw();
  ASSERT_TRUE(scene.Until([] { return UIManager::Instance().IsOpen<WarmPromptPanel>(); }));
  scene.Seconds(1);
  scene.Shot("withdraw-paid.png");
  UIManager::Instance().GetScript<WarmPromptPanel>()->Close();
  withdraw->WithdrawRecord();
  auto* records = UIManager::Instance().GetScript<WithdrawRecordPanel>();
  scene.Until([&] { return !records->Items().empty(); });
  scene.Seconds(1);
  scene.Shot("withdraw-records.png");
  UIManager::Instance().CloseAll();
  UIManager::Instance().OpenPanel<MainMenuPage>(10);
  scene.Tap(RectOf(*Menu().m_SavingPotButton));
  scene.Seconds(1);
  scene.Shot("saving-pot.png");
  UIManager::Instance().ClosePanel<SavingPotPanel>();
  scene.Seconds(0.5);
  scene.Tap(RectOf(*Menu().m_TurntableButton));
  scene.Seconds(1);
  scene.Shot("turntable.png");
  UIManager::Instance().ClosePanel<TurntablePanel>();
  scene.Seconds(0.5);
  scene.Tap(RectOf(*Menu().m_UserHead));
  scene.Seconds(1);
  scene.Shot("settings.png");
  UIManager::Instance().ClosePanel<SettingPage>();
  scene.Seconds(0.5);
  scene.Tap(RectOf(*Menu().m_GiftBagButton));
  scene.Seconds(1);
  scene.Shot("newcomer.png");
  UIManager::Instance().OpenPanel<TaskRewardPanel>(160)->ShowReward(10.0f);
  scene.Seconds(1);
  scene.Shot("task-reward.png");
}
