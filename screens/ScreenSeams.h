#pragma once
// Where the withdraw, turntable and settings screens reach the task list, the ad-event reports
// and the agreement panel, which other parts of the game own. The task and ad-event seams are
// installed by their managers when they start (unset, they do nothing); the agreement panel
// is opened by class name, so it shows once it is in the tree.
#include <string>
#include <string_view>

#include "core/EventAction.h"

struct ScreenSeams {
  // TaskManager.IncreaseTaskProgress(Raffle, 1): a turntable spin completed.
  static inline EventAction<> RaffleTaskProgress;
  // ADEventManager: the unfinished ad events whose first condition is a withdrawal, checked,
  // marked finished and reported (ADTracking). Raised for a withdrawal the backend has paid.
  static inline EventAction<> WithdrawADEvents;

  // UserProtocolPanel.Show(title, text) on Layer_Panel_4.
  static void ShowUserProtocol(std::string_view title, const std::string& text);
};
