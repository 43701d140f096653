#pragma once
// One launch wave; waves are used in file order and wrap around.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ConfigBase.h"

struct LuanchConfig : ConfigBase {
  int32_t Round = 0;
  int32_t EntityCount = 0;  // fruit thrown in the wave
  float Interval = 0;       // seconds waited before the wave
  std::vector<int32_t> Bomb;
  std::vector<int32_t> RedPacket;  // [draws, threshold on a roll of 0..10000]

  // Why the launcher could not use this row ("" when it can).
  std::string Fault() const;
  static const engine::json::FieldList<LuanchConfig>& Fields();
};
