#include "game/LuanchVehicleBase.h"

#include "core/GlobalEnum.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/EntityBase.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"

void LuanchVehicleBase::Init() {
  m_FixedVelocity = GetFixedVelocity();
  m_CurrentTime = 0;
  m_TargetTime = 2;
  m_Bounds = GameManager::Instance().GameContext().m_Bound;
}

bool LuanchVehicleBase::WaitOver() {
  if (m_CurrentTime < m_TargetTime) {
    m_CurrentTime += engine::Time::DeltaTime();
    return false;
  }
  return true;
}

Entity* LuanchVehicleBase::LuanchEntity(int32_t minID, int32_t maxID) {
  return LuanchEntity(engine::Random::Range(minID, maxID + 1));
}

Entity* LuanchVehicleBase::LuanchEntity(int32_t entityID) {
  Entity* entity = EntityManager::Instance().CreateEntity<Entity>(entityID);
  if (!entity) return nullptr;
  const float halfWidth = m_Bounds.x - 2;
  const float x = engine::Random::Range(-halfWidth, halfWidth);
  const float z = engine::Random::Range(-3.0f, 3.0f);
  engine::Vec3 position{x, -(m_Bounds.y + 1), z};
  engine::Vec3 velocity{0, engine::Random::Range(m_FixedVelocity - kSpeedSpread, TopSpeed()), 0};
  // Three draws as for a tumble in space, turned into one spin of the same speed in the screen
  // plane: flat sprites spun about other axes would show edge-on.
  engine::Vec3 tumble{static_cast<float>(engine::Random::Range(0, 5)),
                      static_cast<float>(engine::Random::Range(0, 5)),
                      static_cast<float>(engine::Random::Range(0, 5))};
  engine::Vec3 spin{0, 0, tumble.Length()};
  // Two throws in three lean towards the middle.
  if (x != 0 && engine::Random::Range(0, 3) != 0) velocity.x += -0.5f * x;
  entity->GetTransform().localPosition = position;
  entity->SetVelocity(velocity);
  entity->SetAngularVelocity(spin);
  entity->SetUseGravity(true);
  // Red packets never rotate.
  if (entityID == GlobalEnum::kRedPacketID) {
    spin = {};
    entity->SetAngularVelocity(spin);
  }
  m_InitPosition = position;
  m_InitVelocity = velocity;
  m_InitAngularVelocity = spin;
  return entity;
}
