#include "screens/ScreenSeams.h"

#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "data/TextConfig.h"
#include "engine/log/Log.h"
#include "net/SDKManager.h"
#include "screens/MainMenuSeams.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"

void ScreenSeams::WarmPrompt(std::string_view name, EventAction<> onClose) {
  const TextConfig* text = ConfigManager<TextConfig>::Instance().GetConfig(
      ConstValue::Path_Config_TextConfig,
      [name](const TextConfig& row) { return row.Name == name; });
  if (text)
    UITip::Tip(text->Title);
  else
    engine::Log::Error("WarmPrompt: no prompt text named {}", name);
  onClose.Invoke();
}

void ScreenSeams::ReportWithdrawADEvents() {}

void ScreenSeams::IncreaseRaffleTask() {}

void ScreenSeams::TriggerTurntablePrize(std::string_view prize) {
  MainMenuSeams::TriggerOtherRedPacket(TurntableAD, prize, {});
}

void ScreenSeams::ShowUserProtocol(std::string_view title, const std::string&) {
  engine::Log::Info("UserProtocol: {}", title);
  UIManager::Instance().OpenPanel("UserProtocolPanel", UILayer::Layer_Panel_4);
}

void ScreenSeams::ShowImageAD(int top, int left) {
  SDKManager::Instance().ShowImageAD(top, left);
}

void ScreenSeams::HideImageAD() {
  SDKManager::Instance().HideImageAD();
}
