/*
 * Collects the cuts that the blade passes in after StartCheck. StartCheck empties the record,
 * Record appends to it, and StopCheck sends the listener a list from the pool without touching the
 * record.
 */
#include "game/ComboManager.h"

#include "core/GlobalEnum.h"
#include "core/ListPool.h"
#include "engine/time/Time.h"
#include "game/EntityBase.h"

void ComboData::Dispose() {
  if (TriggerList) ListPool<BladeTriggerData>::Release(std::move(TriggerList));
}

void ComboManager::Init() {
  m_CheckInterval = 0.1f;
  m_MinComboCount = 3;
  m_RecordQueue.reserve(32);
}

void ComboManager::StartCheck() {
  m_RecordQueue.clear();
  m_CurrentTime = 0;
  m_NeedTick = false;
}

void ComboManager::Record(const BladeTriggerData& data) {
  const EntityBase* entity = data.EntityB.Get();
  // An entity without a config cannot be matched to the bomb and is recorded like a fruit.
  if (entity && entity->Config() && entity->Config()->EntityID == GlobalEnum::kBombID) {
    StopCheck();
    return;
  }
  m_RecordQueue.push_back(data);
}

void ComboManager::StopCheck() {
  ComboData combo{ListPool<BladeTriggerData>::Get()};
  if (onComboTrigger) onComboTrigger(combo);
}

void ComboManager::Tick() {
  if (m_NeedTick && m_CurrentTime < m_TargetTime) m_CurrentTime += engine::Time::DeltaTime();
}
