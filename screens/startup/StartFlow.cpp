/*
 * Registers the screens' classes and opens the first pages in turn, all on Layer_Page_1.
 * OpenStartPages shows the notice and hands it a callback that leads to OpenLoadingPage;
 * OpenMainMenu is a separate entry that also warms what play needs first. Each opener calls
 * RegisterScreenPanels before it asks the UI manager for a page, so callers need no registration
 * step of their own. The UI manager must already be initialised.
 */
#include "screens/startup/StartFlow.h"

#include "screens/menu/MainMenuPage.h"
#include "screens/newcomer/RawnessPage.h"
#include "screens/newcomer/TaskRewardPanel.h"
#include "screens/newcomer/TaskToggle.h"
#include "screens/pot/SavingPotPanel.h"
#include "screens/pot/TurntablePanel.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "screens/rewards/RedPacketRewardPanel.h"
#include "screens/rewards/RewardPanel.h"
#include "screens/rewards/VictoryPanel.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/settings/SettingPage.h"
#include "screens/startup/AntiAddictionPage.h"
#include "screens/startup/LoadingPage.h"
#include "screens/startup/UserProtocolPanel.h"
#include "screens/startup/VideoPage.h"
#include "screens/withdraw/WithdrawPanel.h"
#include "screens/withdraw/WithdrawRecordData.h"
#include "screens/withdraw/WithdrawRecordPanel.h"
#include "screens/withdraw/WithdrawToggle.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"
#include "ui/UITip.h"

namespace {
constexpr int kWarmTips = 3;  // tips that can be rising at once
}  // namespace

// The work sits in the initialiser of a function-local static, which C++ runs once, on the first
// call. Later calls find the flag set and do nothing, so every opener can call this freely. A new
// screen has to be added to this list.
void RegisterScreenPanels() {
  static const bool registered = [] {
    UIPanelClass::Register<MainMenuPage>("MainMenuPage");
    UIPanelClass::Register<WithdrawPanel>("WithdrawPanel");
    UIPanelClass::Register<WithdrawRecordPanel>("WithdrawRecordPanel");
    UIPanelClass::Register<SavingPotPanel>("SavingPotPanel");
    UIPanelClass::Register<TurntablePanel>("TurntablePanel");
    UIPanelClass::Register<SettingPage>("SettingPage");
    UIPanelClass::Register<TaskRewardPanel>("TaskRewardPanel");
    UIPanelClass::Register<RawnessPage>("RawnessPage");
    // Toggles, rows and other parts that sit inside a panel's template go to the component
    // registry, not to UIPanelClass.
    engine::ComponentRegistry::Register<TaskItem>("TaskItem");
    engine::ComponentRegistry::Register<WithdrawToggle>("WithdrawToggle");
    engine::ComponentRegistry::Register<TaskToggle>("TaskToggle");
    engine::ComponentRegistry::Register<WithdrawRecordItem>("WithdrawRecordItem");
    engine::ComponentRegistry::Register<WithdrawRecordData>("WithdrawRecordData");
    UIPanelClass::Register<RedPacketPanel>("RedPacketPanel");
    UIPanelClass::Register<RewardPanel>("RewardPanel");
    UIPanelClass::Register<RedPacketRewardPanel>("RedPacketRewardPanel");
    UIPanelClass::Register<DefeatedPanel>("DefeatedPanel");
    UIPanelClass::Register<WarmPromptPanel>("WarmPromptPanel");
    UIPanelClass::Register<VictoryPanel>("VictoryPanel");
    UIPanelClass::Register<AntiAddictionPage>("AntiAddictionPage");
    UIPanelClass::Register<LoadingPage>("LoadingPage");
    UIPanelClass::Register<UserProtocolPanel>("UserProtocolPanel");
    UIPanelClass::Register<VideoPage>("VideoPage");
    return true;
  }();
  (void)registered;
}

void OpenStartPages() {
  RegisterScreenPanels();
  auto* notice = UIManager::Instance().OpenPanel<AntiAddictionPage>(UILayer::Layer_Page_1);
  if (!notice) {
    // Without the notice the way in still has to open.
    OpenLoadingPage();
    return;
  }
  // The callback captures nothing, so it can run long after this function has returned.
  notice->Show(EventAction<>([] { OpenLoadingPage(); }));
}

LoadingPage* OpenLoadingPage() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<LoadingPage>(UILayer::Layer_Page_1);
}

MainMenuPage* OpenMainMenu() {
  RegisterScreenPanels();
  // The page may be null here. The warming below does not depend on it and runs either way, and
  // the null goes back to the caller.
  auto* page = UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
  // What play first reaches comes with the menu: the red-packet pop-up (the loading page has
  // usually preloaded it), a few tips, and the icons of two full bursts (a burst can start
  // before the last one has landed).
  UIManager::Instance().PreLoad<RedPacketPanel>();
  // Warms three tips and twice FloatingMax icons, so a second full burst can overlap the first.
  UITip::Warm(kWarmTips, 2 * UIFloating::Instance().FloatingMax);
  return page;
}
