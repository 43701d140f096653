#pragma once
// Throws the waves of the launch table, in file order and round again, plus the current
// level's bomb draws. Every level starts again at the first wave.
#include <vector>

#include "data/LuanchConfig.h"
#include "game/LuanchVehicleBase.h"

class LevelLuanchVehicle : public LuanchVehicleBase {
 public:
  void Init() override;
  void Start() override;
  void Tick() override;
  // The next wave and its wait.
  void RefreshLuanchRound();

  const LuanchConfig* CurrentLuanchData() const { return m_CurrentLuanchData; }

 private:
  void ThrowWave(const LuanchConfig& wave);
  void DrawRedPackets(const LuanchConfig& wave);
  void DrawBombs();

  int m_CurrentRoundIndex = 0;
  const std::vector<LuanchConfig>* m_LuanchConfigs = nullptr;
  const LuanchConfig* m_CurrentLuanchData = nullptr;
};
