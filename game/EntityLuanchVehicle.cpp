/*
 * Builds the launchers in Init and forwards calls to the current one. Add makes the newest
 * launcher current, so the pointer is set before the first Start.
 */
#include "game/EntityLuanchVehicle.h"

#include "data/DataManager.h"
#include "game/GuideLuanchVehicle.h"
#include "game/LevelLuanchVehicle.h"

namespace {
bool InGuide() {
  return DataManager::Instance().PlayerData().IsGuide;
}
}  // namespace

void EntityLuanchVehicle::Init() {
  Add<LevelLuanchVehicle>();
  if (InGuide()) Add<GuideLuanchVehicle>();
}

void EntityLuanchVehicle::Start() {
  // Null when the guide was not due at Init; the level launcher then takes over.
  LuanchVehicleBase* guide = Get<GuideLuanchVehicle>();
  m_CurrentLuanch = InGuide() && guide ? guide : Get<LevelLuanchVehicle>();
  m_CurrentLuanch->Start();
}

void EntityLuanchVehicle::Stop() {
  m_CurrentLuanch->Stop();
}

void EntityLuanchVehicle::Tick() {
  m_CurrentLuanch->Tick();
}
