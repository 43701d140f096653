#include "game/LevelManager.h"

#include <iterator>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"
#include "game/GameSeams.h"

void LevelManager::Init() {
  DataSingletion::Init();
  if (!m_LevelConfigs) LoadConfigs();
  if (m_LevelConfigs->empty()) {
    // Nothing to play: the record stays as loaded (or empty) and every level rule sees no
    // row, so nothing is counted and nothing advances.
    engine::Log::Error("LevelManager: the level table \"{}\" has no rows",
                       ConstValue::Path_Config_LevelConfig);
    if (!m_Data) m_Data = std::make_unique<LevelData>();
    return;
  }
  if (!m_Data) {
    m_Data = std::make_unique<LevelData>();
    m_Data->ResetLevel(m_LevelConfigs->front());
  } else if (!HasConfig(m_Data->m_LevelID)) {
    RepairLevelID();
  }
}

void LevelManager::LoadConfigs() {
  m_LevelConfigs = &ConfigManager<LevelConfig>::Instance()[ConstValue::Path_Config_LevelConfig];
  for (const LevelConfig& row : *m_LevelConfigs) m_LevelMap.emplace(row.ID, &row);
}

void LevelManager::RepairLevelID() {
  const int32_t saved = m_Data->m_LevelID;
  auto lower = m_LevelMap.lower_bound(saved);
  const LevelConfig& row =
      lower == m_LevelMap.begin() ? m_LevelConfigs->front() : *std::prev(lower)->second;
  engine::Log::Warning(
      "LevelManager: the saved level id {} has no row in the level table; playing level id {}",
      saved, row.ID);
  m_Data->m_LevelID = row.ID;
  // The saved count was progress in another level: carried over, it could clear this one at
  // the first cut. The level's red packets and experience stay the player's.
  m_Data->m_HasEntityCount = 0;
}

const LevelConfig* LevelManager::GetConfig(int32_t levelID) const {
  auto it = m_LevelMap.find(levelID);
  return it == m_LevelMap.end() ? nullptr : it->second;
}

void LevelManager::IncrementEntity(int32_t value) {
  if (m_Data->IncrementEntity(value)) EventCenter::Instance().TriggerEvent(EventType::StageClear);
}

void LevelManager::ClearCurrent() {
  if (const LevelConfig* row = m_Data->Config()) m_Data->ResetLevel(*row);
}

void LevelManager::EnterNextLevel() {
  m_Data->EnterNextLevel();
  ReportPassLevel10();
  GameSeams::LevelEntered();
}

void LevelManager::ReportPassLevel10() {
  const LevelConfig* row = m_Data->Config();
  if (!row || row->Level != 10 || PlayerData().IsPassLevel_10) return;
  // The flag records that the event went out: without a way to send it, it stays unset so a
  // later entry still reports it.
  if (!GameSeams::KuaiShouEvent) {
    engine::Log::Warning("LevelManager: \"_cust8\" has nowhere to go; not recorded as sent");
    return;
  }
  GameSeams::KuaiShouEvent("_cust8");
  PlayerData().IsPassLevel_10 = true;
}
