#pragma once
// The saved progress of the current level: which row of the level table, how many slices of
// its quota are done, the experience gathered, and the level red packets put aside.
#include <cstdint>

#include "data/LevelConfig.h"

class LevelData {
 public:
  int32_t m_LevelID = 0;         // LevelConfig.ID of the current level
  int32_t m_HasEntityCount = 0;  // slices so far, 0..EntityCount
  float m_HasExperience = 0;     // Experience per slice; saved, shown nowhere
  int32_t m_RedPacketCount = 0;  // level red packets put aside; kept across levels

  int32_t LevelID() const { return m_LevelID; }
  // The current row, looked up on first use after loading; null when the level table has no
  // row at all.
  const LevelConfig* Config();
  int32_t RemainingEntityCount();
  // 0..100 (37.5 for 3 of 8).
  float Percent();
  int32_t RedPacketCount() const { return m_RedPacketCount; }

  // Adds slices (clamped to the quota) and their experience; true when none is missing.
  bool IncrementEntity(int32_t value);
  void ResetLevel(const LevelConfig& config);
  // To the row with id + 1 once the quota is reached; the last row is played again.
  void EnterNextLevel();
  bool IsStageClear() { return RemainingEntityCount() <= 0; }
  void IncrementRedPacket(int32_t value) { m_RedPacketCount += value; }
  void IncrementExperience(float value) { m_HasExperience += value; }

  static const engine::json::FieldList<LevelData>& Fields();

 private:
  const LevelConfig* m_Config = nullptr;  // rows live in ConfigManager for the whole run
};
