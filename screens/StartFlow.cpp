#include "screens/StartFlow.h"

#include "screens/InterimResultPanel.h"
#include "screens/MainMenuPage.h"
#include "screens/SavingPotPanel.h"
#include "screens/SettingPage.h"
#include "screens/TurntablePanel.h"
#include "screens/WithdrawPanel.h"
#include "screens/WithdrawRecordPanel.h"
#include "screens/WithdrawToggle.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

void RegisterScreenPanels() {
  static const bool registered = [] {
    UIPanelClass::Register<MainMenuPage>("MainMenuPage");
    UIPanelClass::Register<InterimResultPanel>("InterimResultPanel");
    UIPanelClass::Register<WithdrawPanel>("WithdrawPanel");
    UIPanelClass::Register<WithdrawRecordPanel>("WithdrawRecordPanel");
    UIPanelClass::Register<SavingPotPanel>("SavingPotPanel");
    UIPanelClass::Register<TurntablePanel>("TurntablePanel");
    UIPanelClass::Register<SettingPage>("SettingPage");
    engine::ComponentRegistry::Register<WithdrawToggle>("WithdrawToggle");
    engine::ComponentRegistry::Register<WithdrawRecordItem>("WithdrawRecordItem");
    return true;
  }();
  (void)registered;
}

MainMenuPage* OpenMainMenu() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
}
