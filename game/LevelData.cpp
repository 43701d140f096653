/*
 * Computes level progress from the saved counters and the level's table row. The row pointer is
 * cached beside m_LevelID, and ResetLevel sets both together. Without a row, counting and
 * advancing do nothing.
 */
#include "game/LevelData.h"

#include <algorithm>

#include "data/CoreRecord.h"
#include "game/LevelManager.h"

const LevelConfig* LevelData::Config() {
  // Once the row is cached, writing m_LevelID alone does not change it. A failed lookup is tried
  // again on the next call.
  if (!m_Config) m_Config = LevelManager::Instance().GetConfig(m_LevelID);
  return m_Config;
}

int32_t LevelData::RemainingEntityCount() {
  const LevelConfig* config = Config();
  return config ? config->Quota() - m_HasEntityCount : 0;
}

float LevelData::Percent() {
  const LevelConfig* config = Config();
  if (!config) return 0;
  // Also keeps the division below from dividing by zero.
  if (config->Quota() == 0) return 100;  // nothing to slice: complete
  return static_cast<float>(m_HasEntityCount) / static_cast<float>(config->Quota()) * 100.0f;
}

bool LevelData::IncrementEntity(int32_t value) {
  const LevelConfig* config = Config();
  if (!config) return false;
  // With a quota of 8 and 7 done, adding 3 gives 8, so the remaining count never drops below zero.
  m_HasEntityCount = std::clamp(m_HasEntityCount + value, 0, config->Quota());
  m_HasExperience += config->Experience * static_cast<float>(value);
  return RemainingEntityCount() <= 0;
}

void LevelData::ResetLevel(const LevelConfig& config) {
  m_Config = &config;
  m_LevelID = config.ID;
  m_HasEntityCount = 0;
  m_HasExperience = 0;
}

void LevelData::EnterNextLevel() {
  const LevelConfig* current = Config();
  if (!current || RemainingEntityCount() > 0) return;
  // Levels are chained by consecutive ids, so a gap in the ids acts like the end of the table and
  // replays the current row.
  const LevelConfig* next = LevelManager::Instance().GetConfig(m_LevelID + 1);
  ResetLevel(next ? *next : *current);
}

// The row pointer is not saved; Config finds it again from m_LevelID.
const engine::json::FieldList<LevelData>& LevelData::Fields() {
  static const auto fields = engine::json::FieldList<LevelData>()
                                 .Add("m_LevelID", &LevelData::m_LevelID)
                                 .Add("m_HasEntityCount", &LevelData::m_HasEntityCount)
                                 .Add("m_HasExperience", &LevelData::m_HasExperience)
                                 .Add("m_RedPacketCount", &LevelData::m_RedPacketCount);
  return fields;
}

DATA_CORE_RECORD(LevelData);
