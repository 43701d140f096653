// The saving pot, the turntable and the settings page in the real game, and full-size
// pictures of every screen behind the main menu's side buttons (kept under the build folder).
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/PlayerData.h"
#include "engine/native/NativeRegistry.h"
#include "net/SDKManager.h"
#include "rewards/redpackets/RedPacketManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/newcomer/TaskRewardPanel.h"
#include "screens/pot/SavingPotPanel.h"
#include "screens/pot/TurntablePanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/settings/SettingPage.h"
#include "screens/startup/UserProtocolPanel.h"
#include "screens/withdraw/WithdrawPanel.h"
#include "screens/withdraw/WithdrawRecordPanel.h"
#include "tests/scenes/screens/ScreensScene.h"
#include "tests/support/LocalServer.h"
#include "tests/support/NativeRecorder.h"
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

// The sector the pointer's tip shows on screen: 0 at 12 o'clock, counting clockwise in sixths
// (the wheel's art puts sector i 60 × i degrees clockwise from 12 o'clock).
int SectorUnderPointer(const TurntablePanel& panel) {
  const engine::Transform& pointer = panel.PointerRect()->GetTransform();
  const engine::Vec3 centre = pointer.Position();
  const engine::Vec3 tip = pointer.TransformPoint({0, 100, 0});
  const double clockwise = std::atan2(tip.x - centre.x, tip.y - centre.y) * 180 / M_PI;
  return int(std::lround((clockwise < 0 ? clockwise + 360 : clockwise) / 60)) % 6;
}

// Envelopes drawn in each sector of the wheel's art, in sector order.
std::vector<int> EnvelopesPerSector() {
  const char* resources = std::getenv("REDSLICE_RESOURCES");
  std::ifstream in(std::string(resources ? resources : ".") + "/Sprites/UI/Turntable_Wheel.svg");
  const std::string svg((std::istreambuf_iterator<char>(in)), {});
  std::vector<int> counts;
  for (int sector = 0; sector < 6; ++sector) {
    const std::string opening = "rotate(" + std::to_string(60 * sector) + " 400 400)";
    const size_t begin = svg.find(opening);
    if (begin == std::string::npos) return {};
    const size_t end = sector < 5
                           ? svg.find("rotate(" + std::to_string(60 * (sector + 1)) + " 400 400)")
                           : svg.size();
    int envelopes = 0;
    for (size_t at = svg.find("<g transform=\"translate(", begin); at < end;
         at = svg.find("<g transform=\"translate(", at + 1))
      ++envelopes;
    counts.push_back(envelopes);
  }
  return counts;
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

// A refused take still uses today's take, says so, and is not reported as taken; the balances
// of the reply are applied all the same.
TEST(SavingPotScene, ARefusedTakeIsUsedForTheDayAndNotReportedAsTaken) {
  web_test::LocalServer server;
  server.Http().Post("/fruit/user/savingPot", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"mid":5,"message":{"code":0,"data":{"uid":1,"returnMoneyStatus":false,)"
                    R"("redPacket":700,"goldIngot":9,"savePotRed":40,"savePotGold":3}}})",
                    "application/json");
  });
  server.Start();
  ScreensScene scene(0.25f, false);
  std::vector<std::string> calls;
  engine::NativeRegistry::Register(SDKManager::CLASS_MAIN,
                                   native_test::RecordingClass(&calls, {"MobClickAgent"}));
  ConstValue::Host_Http_Server = server.Url();
  scene.Tap(RectOf(*Menu().m_SavingPotButton));
  auto* panel = UIManager::Instance().GetScript<SavingPotPanel>();
  ASSERT_TRUE(panel && UIManager::Instance().IsOpen<SavingPotPanel>());
  calls.clear();
  scene.Tap(RectOf(*panel->GetButton()));
  ASSERT_TRUE(scene.Until([] { return Player().IsGetSavingPot; }));
  scene.Seconds(0.2);
  EXPECT_TRUE(ScreensScene::TipShown(SavingPotPanel::Tip_Failed));
  EXPECT_FALSE(ScreensScene::TipShown(SavingPotPanel::Tip_Success));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "MobClickAgent(Cunqianguan)"), 0)
      << ::testing::PrintToString(calls);
  EXPECT_EQ(ConstValue::RedPacket, 700);
  EXPECT_EQ(ConstValue::SavingPot_RedPacket, 40);
  EXPECT_FALSE(panel->GetButton()->Owner().ActiveSelf());
  EXPECT_TRUE(panel->AfterButton()->Owner().ActiveSelf());
  engine::NativeRegistry::Unregister(SDKManager::CLASS_MAIN);
}

TEST(TurntableScene, SpinsRunDownToARefusalAndEachPrizeOpensItsOffer) {
  ScreensScene scene;
  // Enough spins to stop on sectors the art does not mirror.
  constexpr int kSpins = 6;
  Player().TruntableCount = kSpins;
  scene.Tap(RectOf(*Menu().m_TurntableButton));
  auto* panel = UIManager::Instance().GetScript<TurntablePanel>();
  ASSERT_TRUE(panel && UIManager::Instance().IsOpen<TurntablePanel>());
  std::set<int> sectors;
  for (int left = kSpins - 1; left >= 0; --left) {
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
    // The red packet of the sector the pointer shows is offered through the ordinary flow, and
    // that sector's art draws as many envelopes as the prize says.
    const RedPacketData* offered = RedPacketManager::Instance().CurrentRedPacket();
    ASSERT_NE(offered, nullptr);
    const int sector = SectorUnderPointer(*panel);
    sectors.insert(sector);
    EXPECT_EQ(offered->Title, panel->RewardList()[size_t(sector)]) << "sector " << sector;
    const std::vector<int> envelopes = EnvelopesPerSector();
    ASSERT_EQ(envelopes.size(), 6u);
    const std::map<std::string, int> drawn = {{"大量红包", 3}, {"中量红包", 2}, {"少量红包", 1}};
    EXPECT_EQ(envelopes[size_t(sector)], drawn.at(offered->Title)) << "sector " << sector;
    ASSERT_TRUE(UIManager::Instance().IsOpen<RedPacketPanel>());
    auto* offer = UIManager::Instance().GetScript<RedPacketPanel>();
    ASSERT_TRUE(scene.Until([&] { return offer->CloseButton()->Owner().ActiveInHierarchy(); }));
    scene.Seconds(1);  // the envelope has slid in
    scene.Tap(RectOf(*offer->CloseButton()));
    ASSERT_TRUE(scene.Until([] { return !UIManager::Instance().IsOpen<RedPacketPanel>(); }));
    scene.Seconds(0.5);
  }
  EXPECT_TRUE(sectors.count(1) || sectors.count(2) || sectors.count(4) || sectors.count(5))
      << "only sectors that read the same mirrored";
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

TEST(SettingScene, TheSoundSwitchSlidesAppliesAndIsSavedAtOnce) {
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

  // On disk from the flip itself, with no save in between.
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
