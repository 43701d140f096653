#pragma once
// One level: its slice quota, experience per slice and bomb draws.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ConfigBase.h"

struct LevelConfig : ConfigBase {
  int32_t ID = 0;           // the next level is ID + 1; the first row starts the game
  int32_t Level = 0;        // number shown to the player
  int32_t EntityCount = 0;  // slices that clear the level (progress divides by it)
  float Experience = 0;
  float TotalExperience = 0;
  bool HasRedPacket = false;
  float RedPacketInterval = 0;
  std::vector<int32_t> Bomb;  // [draws per wave, threshold on a roll of 0..10000]

  int64_t Key() const { return ID; }
  std::string Fault() const;
  static const engine::json::FieldList<LevelConfig>& Fields();
};
