/*
 * Binds the screens' classes to the names they are looked up by, and opens the pages that lead
 * into the game. The start shows the anti-addiction notice first and goes on to the loading page
 * from the notice's callback, or at once if the notice cannot be opened. Each opener registers the
 * classes before it asks the UI manager for a page, so whichever is called first works.
 */
#include "screens/StartFlow.h"

#include "screens/AntiAddictionPage.h"
#include "screens/DefeatedPanel.h"
#include "screens/LoadingPage.h"
#include "screens/MainMenuPage.h"
#include "screens/RawnessPage.h"
#include "screens/RedPacketPanel.h"
#include "screens/RedPacketRewardPanel.h"
#include "screens/RewardPanel.h"
#include "screens/SavingPotPanel.h"
#include "screens/SettingPage.h"
#include "screens/TaskRewardPanel.h"
#include "screens/TaskToggle.h"
#include "screens/TurntablePanel.h"
#include "screens/UserProtocolPanel.h"
#include "screens/VictoryPanel.h"
#include "screens/VideoPage.h"
#include "screens/WarmPromptPanel.h"
#include "screens/WithdrawPanel.h"
#include "screens/WithdrawRecordData.h"
#include "screens/WithdrawRecordPanel.h"
#include "screens/WithdrawToggle.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

void RegisterScreenPanels() {
  // The lambda runs only while this static is being initialised, which C++ does once even with
  // concurrent callers; the returned true merely gives the static a value.
  static const bool registered = [] {
    // The strings are lookup keys: MainMenuPage opens "WithdrawPanel", "SettingPage" and others by
    // the same text, so renaming a key here without its users leaves their buttons opening
    // nothing.
    UIPanelClass::Register<MainMenuPage>("MainMenuPage");
    UIPanelClass::Register<WithdrawPanel>("WithdrawPanel");
    UIPanelClass::Register<WithdrawRecordPanel>("WithdrawRecordPanel");
    UIPanelClass::Register<SavingPotPanel>("SavingPotPanel");
    UIPanelClass::Register<TurntablePanel>("TurntablePanel");
    UIPanelClass::Register<SettingPage>("SettingPage");
    UIPanelClass::Register<TaskRewardPanel>("TaskRewardPanel");
    UIPanelClass::Register<RawnessPage>("RawnessPage");
    // These five are parts used inside panels, not panels to open, so they go straight to the
    // component registry.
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
  // The lambda captures nothing, so it stays valid after this function has returned.
  notice->Show(EventAction<>([] { OpenLoadingPage(); }));
}

// Both callers above ignore the returned pointer; other callers must expect null when the page
// cannot be opened.
LoadingPage* OpenLoadingPage() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<LoadingPage>(UILayer::Layer_Page_1);
}

MainMenuPage* OpenMainMenu() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
}
