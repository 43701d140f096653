#pragma once
// The current level and its progress, kept in the save under "LevelManager". Counted slices
// raise StageClear when the quota is reached; a bomb throws the progress away.
#include <cstdint>
#include <map>
#include <vector>

#include "data/DataSingletion.h"
#include "data/LevelConfig.h"
#include "game/LevelData.h"

class LevelManager : public DataSingletion<LevelManager, LevelData> {
 public:
  LevelData& CurrentLevel() { return *m_Data; }
  bool HasConfig(int32_t levelID) const { return m_LevelMap.contains(levelID); }
  // Null when there is no row with that id.
  const LevelConfig* GetConfig(int32_t levelID) const;
  const LevelConfig* operator[](int32_t levelID) const { return GetConfig(levelID); }

  // Adds counted slices; raises StageClear (handlers run before this returns) at the quota.
  void IncrementEntity(int32_t value);
  // The current level from zero progress.
  void ClearCurrent();
  // The next level once the current one is complete, then the level-based reports.
  void EnterNextLevel();

 protected:
  void Init() override;
  const LevelData* CustomData() const override { return m_Data.get(); }

 private:
  void LoadConfigs();
  // A saved level id without a row: the nearest lower row, else the first one.
  void RepairLevelID();
  void ReportPassLevel10();

  const std::vector<LevelConfig>* m_LevelConfigs = nullptr;
  std::map<int32_t, const LevelConfig*> m_LevelMap;
};
