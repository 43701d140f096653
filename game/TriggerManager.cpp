/*
 * Sends each cut to one of three trigger objects, held in a map by entity ID. Trigger turns away
 * cuts it cannot use, works out the swipe's direction, plays the flash and lets the chosen object
 * say whether the cast goes on. Init has to run before the first cut, because Find falls back on
 * the first-fruit entry, and at() throws if that is missing.
 */
#include "game/TriggerManager.h"

#include <cmath>

#include "content/EffectManager.h"
#include "core/GlobalEnum.h"
#include "game/BladeController.h"
#include "game/EntityBase.h"
#include "game/GameManager.h"
#include "game/Orientation.h"

void TriggerManager::Init() {
  m_TriggerMap.emplace(GlobalEnum::kBombID, std::make_unique<BombTrigger>());
  m_TriggerMap.emplace(GlobalEnum::kRedPacketID, std::make_unique<RedPacketTrigger>());
  m_TriggerMap.emplace(GlobalEnum::kFirstFruitID, std::make_unique<FruitTrigger>());
}

TriggerBase& TriggerManager::Find(int32_t entityID) {
  auto it = m_TriggerMap.find(entityID);
  return it != m_TriggerMap.end() ? *it->second : *m_TriggerMap.at(GlobalEnum::kFirstFruitID);
}

bool TriggerManager::Trigger(const TriggerData<BladeController, EntityBase>& triggerData) {
  if (GameManager::Instance().CurrentState() == GlobalEnum::GameState::Pause) return true;
  EntityBase* entity = triggerData.EntityB.Get();
  // An entity that is gone or has no config row is passed over, and the cast goes on to its next
  // hit.
  if (!entity || !entity->Config()) return false;
  const engine::Vec2 dir =
      GetDragDirection(triggerData.CurrentScreenPosition, triggerData.LaseScreenPosition);
  // At the controller, which follows the finger in the late step: where the blade was drawn
  // in the previous frame.
  if (BladeController* blade = triggerData.EntityA.Get())
    PlayKnifeLight(blade->GetTransform().Position(), {dir.x, dir.y, 0});
  return Find(entity->Config()->EntityID).Trigger(*entity, dir);
}

void TriggerManager::PlayKnifeLight(engine::Vec3 position, engine::Vec3 direction) {
  EffectBuffer flash =
      EffectManager::Instance().PlayEffect(Path_KnifeLight, position, kKnifeLightSeconds);
  if (flash.SceneObject)
    flash.SceneObject->GetTransform().SetRotation(
        Orientation::UpTowards({-direction.x, -direction.y}));
}

engine::Vec2 TriggerManager::GetDragDirection(engine::Vec2 posA, engine::Vec2 posB) {
  // A swipe from (100, 300) to (100, 200) on screen gives (0, 100), which becomes (0, 1), straight
  // up.
  const engine::Vec2 d{posA.x - posB.x, posB.y - posA.y};
  const float length = d.Length();
  if (length < 1e-5f) return {};
  return d * (1 / length);
}
