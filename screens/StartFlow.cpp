#include "screens/StartFlow.h"

#include "screens/DefeatedPanel.h"
#include "screens/MainMenuPage.h"
#include "screens/RedPacketPanel.h"
#include "screens/RedPacketRewardPanel.h"
#include "screens/RewardPanel.h"
#include "screens/VictoryPanel.h"
#include "screens/WarmPromptPanel.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

void RegisterScreenPanels() {
  static const bool registered = [] {
    UIPanelClass::Register<MainMenuPage>("MainMenuPage");
    UIPanelClass::Register<RedPacketPanel>("RedPacketPanel");
    UIPanelClass::Register<RewardPanel>("RewardPanel");
    UIPanelClass::Register<RedPacketRewardPanel>("RedPacketRewardPanel");
    UIPanelClass::Register<DefeatedPanel>("DefeatedPanel");
    UIPanelClass::Register<WarmPromptPanel>("WarmPromptPanel");
    UIPanelClass::Register<VictoryPanel>("VictoryPanel");
    return true;
  }();
  (void)registered;
}

MainMenuPage* OpenMainMenu() {
  RegisterScreenPanels();
  return UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
}
