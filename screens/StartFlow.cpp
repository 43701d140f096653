#include "screens/StartFlow.h"

#include "screens/InterimResultPanel.h"
#include "screens/MainMenuPage.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

void RegisterScreenPanels() {
  static const bool registered = [] {
    UIPanelClass::Register<MainMenuPage>("MainMenuPage");
    UIPanelClass::Register<InterimResultPanel>("InterimResultPanel");
    return true;
  }();
  (void)registered;
}

MainMenuPage* OpenMainMenu() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
}
