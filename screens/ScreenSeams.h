#pragma once
// Where the withdraw, saving-pot, turntable and settings screens reach panels and managers
// that other parts of the game own and that are not in the tree yet. Each function names what
// it stands for and does the nearest thing the tree allows until that lands.
#include <string>
#include <string_view>

#include "core/EventAction.h"

struct ScreenSeams {
  // The turntable prize's video position.
  static constexpr const char* TurntableAD = "转盘视频";

  // WarmPromptPanel.Command(name, onEnter = close the prompt, onClose). Until the prompt panel
  // exists: the prompt's title rises as a tip and onClose runs at once.
  static void WarmPrompt(std::string_view name, EventAction<> onClose = {});
  // ADEventManager: the unfinished ad events whose first condition is a withdrawal, checked
  // and reported. Nothing yet.
  static void ReportWithdrawADEvents();
  // TaskManager.IncreaseTaskProgress(Raffle, 1). Nothing yet.
  static void IncreaseRaffleTask();
  // RedPacketManager.TriggerOtherRedPacket(TurntableAD, prize, no close callback, Default).
  static void TriggerTurntablePrize(std::string_view prize);
  // UserProtocolPanel opened on Layer_Panel_4 with a title and its text; opened by class
  // name, so it shows once the panel is in the tree (the manager logs its absence).
  static void ShowUserProtocol(std::string_view title, const std::string& text);
  // ADManager.ShowImageAD / HideImageAD: the native image advertisement.
  static void ShowImageAD(int top, int left);
  static void HideImageAD();
};
