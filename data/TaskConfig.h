#pragma once
// One task of the newcomer task list.
#include <cstdint>
#include <string>

#include "data/ConfigBase.h"

struct TaskConfig : ConfigBase {
  int32_t ID = 0;
  int32_t Day = 0;  // 1 = first day
  std::string TaskName;
  int32_t TaskType = 0;  // 0 PassLevel, 1 WatchVideo, 2 GetRedPacket, 3 Raffle
  int32_t Value = 0;     // target the progress must reach; 0 is reached at once
  int32_t Reward = 0;
  int32_t GotoType = 0;  // 0 main menu, 1 video, 2 turntable
  std::string GotoName;

  int64_t Key() const { return ID; }
  static const engine::json::FieldList<TaskConfig>& Fields();
};
