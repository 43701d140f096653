#include "screens/StartFlow.h"

#include "screens/AntiAddictionPage.h"
#include "screens/InterimResultPanel.h"
#include "screens/LoadingPage.h"
#include "screens/MainMenuPage.h"
#include "screens/UserProtocolPanel.h"
#include "screens/VideoPage.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

void RegisterScreenPanels() {
  static const bool registered = [] {
    UIPanelClass::Register<MainMenuPage>("MainMenuPage");
    UIPanelClass::Register<InterimResultPanel>("InterimResultPanel");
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
  notice->Show(EventAction<>([] { OpenLoadingPage(); }));
}

LoadingPage* OpenLoadingPage() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<LoadingPage>(UILayer::Layer_Page_1);
}

MainMenuPage* OpenMainMenu() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
}
