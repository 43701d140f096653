#pragma once
// One level: its slice quota, experience per slice and bomb draws.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ConfigBase.h"

struct LevelConfig : ConfigBase {
  int32_t ID = 0;     // the next level is ID + 1; the first row starts the game
  int32_t Level = 0;  // number shown to the player
  // Slices that clear the level (progress divides by it); 0 or less: the first slice clears it.
  int32_t EntityCount = 0;
  float Experience = 0;
  float TotalExperience = 0;
  bool HasRedPacket = false;
  float RedPacketInterval = 0;
  // [draws per wave, threshold on a roll of 0..10000]; anything shorter throws no bomb. A row is
  // never left out for these: the level chain would stop at the gap.
  std::vector<int32_t> Bomb;

  int64_t Key() const { return ID; }
  // The quota as a count: never below 0.
  int32_t Quota() const { return EntityCount > 0 ? EntityCount : 0; }
  static const engine::json::FieldList<LevelConfig>& Fields();
};
