#pragma once
// Where the rewards economy reaches the task list and the ad-event reports (TaskManager,
// ADEventManager), installed by the launcher. Unset, a seam does nothing.
#include <cstdint>

#include "core/EventAction.h"

struct RewardSeams {
  // TaskManager.IncreaseTaskProgress(GetRedPacket, amount): red-packet cash the level's
  // sliced red packets earned, in 1/10000 yuan.
  static inline EventAction<int64_t> GetRedPacketTaskProgress;
  // TaskManager.IncreaseTaskProgress(PassLevel, 1).
  static inline EventAction<> PassLevelTaskProgress;
  // A rewarded video was watched to the end: ADEventManager.AddAD(ad id) and the ad-event
  // reports whose first condition is WatchAD (checked, marked finished, ADTracking).
  static inline EventAction<int64_t> ADWatched;
};
