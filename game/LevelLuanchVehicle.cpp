#include "game/LevelLuanchVehicle.h"

#include "content/AudioManager.h"
#include "core/GlobalEnum.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "game/LevelManager.h"
#include "game/PoolWarmer.h"

namespace {
// Draws are rolls of 0..10000, both ends included.
int Roll() {
  // The upper bound of the integer Range is excluded, hence 10001.
  return engine::Random::Range(0, 10001);
}
}  // namespace

void LevelLuanchVehicle::Init() {
  LuanchVehicleBase::Init();
  m_LuanchConfigs = &ConfigManager<LuanchConfig>::Instance()[ConstValue::Path_Config_LuanchConfig];
  if (m_LuanchConfigs->empty())
    engine::Log::Error("LevelLuanchVehicle: the wave table \"{}\" has no rows; nothing is thrown",
                       ConstValue::Path_Config_LuanchConfig);
}

void LevelLuanchVehicle::Start() {
  m_CurrentRoundIndex = 0;
  // Before the first throw: from here on the throws, cuts and splashes of this level and of
  // every later one only reuse (the first start warms for the busiest level of the table).
  if (LevelManager::Instance().CurrentLevel().Config())
    PoolWarmer::WarmFor(*m_LuanchConfigs,
                        ConfigManager<LevelConfig>::Instance()[ConstValue::Path_Config_LevelConfig],
                        TopSpeed());
  RefreshLuanchRound();
}

void LevelLuanchVehicle::RefreshLuanchRound() {
  if (m_LuanchConfigs->empty()) return;
  // With three rows the index runs 0, 1, 2, and the 3 left after the last row wraps back to 0.
  if (m_CurrentRoundIndex >= static_cast<int>(m_LuanchConfigs->size())) m_CurrentRoundIndex = 0;
  m_CurrentLuanchData = &(*m_LuanchConfigs)[static_cast<size_t>(m_CurrentRoundIndex)];
  ++m_CurrentRoundIndex;
  m_CurrentTime = 0;
  // Interval is the wait before this row's own throw, so the first wave also waits.
  m_TargetTime = m_CurrentLuanchData->Interval;
}

void LevelLuanchVehicle::Tick() {
  // The row is null until Start has run, and stays null with an empty table.
  if (!m_CurrentLuanchData || !WaitOver()) return;
  ThrowWave(*m_CurrentLuanchData);
  RefreshLuanchRound();
}

// Fruit first, then red packets, then bombs, all in this frame.
void LevelLuanchVehicle::ThrowWave(const LuanchConfig& wave) {
  AudioManager::Instance().PlayAudio("投掷");
  for (int i = 0; i < wave.EntityCount; ++i)
    LuanchEntity(GlobalEnum::kFirstFruitID, GlobalEnum::kLastFruitID);
  DrawRedPackets(wave);
  DrawBombs();
}

void LevelLuanchVehicle::DrawRedPackets(const LuanchConfig& wave) {
  if (wave.RedPacket.size() < 2 || wave.RedPacket[0] <= 0) return;
  // The threshold works as a floor: 3000 lets rolls 3000 to 10000 pass, about 70%, so a higher
  // value means fewer packets.
  for (int i = 0; i < wave.RedPacket[0]; ++i)
    if (Roll() >= wave.RedPacket[1]) LuanchEntity(GlobalEnum::kRedPacketID);
}

void LevelLuanchVehicle::DrawBombs() {
  const LevelConfig* level = LevelManager::Instance().CurrentLevel().Config();
  if (!level || level->Bomb.size() < 2 || level->Bomb[0] <= 0) return;
  // Here the threshold is a ceiling: 3000 lets rolls 0 to 3000 pass, about 30%, and 0 still passes
  // on a roll of 0.
  for (int i = 0; i < level->Bomb[0]; ++i)
    if (Roll() <= level->Bomb[1]) LuanchEntity(GlobalEnum::kBombID);
}
