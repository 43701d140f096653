/*
 * Passes motion calls on to the rigid body and keeps what is needed to pause and resume it.
 * Without a body the setters do nothing and the getters return zero or false. Pause stores both
 * velocities and Continue writes them back, so the two calls are meant to alternate. Entity's
 * field list takes in the base's through Inherit.
 */
#include "game/EntityBase.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"

void EntityBase::EditorInit() {
  if (!m_Rigidbody) m_Rigidbody = Owner().GetComponentInChildren<engine::Rigidbody>(true);
}

bool EntityBase::UseGravity() const {
  return m_Rigidbody && m_Rigidbody->UseGravity();
}
void EntityBase::SetUseGravity(bool use) {
  if (m_Rigidbody) m_Rigidbody->SetUseGravity(use);
}
engine::Vec3 EntityBase::Velocity() const {
  return m_Rigidbody ? m_Rigidbody->Velocity() : engine::Vec3{};
}
void EntityBase::SetVelocity(engine::Vec3 velocity) {
  if (m_Rigidbody) m_Rigidbody->SetVelocity(velocity);
}
engine::Vec3 EntityBase::AngularVelocity() const {
  return m_Rigidbody ? m_Rigidbody->AngularVelocity() : engine::Vec3{};
}
void EntityBase::SetAngularVelocity(engine::Vec3 radiansPerSecond) {
  if (m_Rigidbody) m_Rigidbody->SetAngularVelocity(radiansPerSecond);
}

void EntityBase::Release() {
  Utils::Pool_Release(this, &Owner());
}

void EntityBase::Pause() {
  if (!Owner().ActiveInHierarchy()) return;
  // Saved before the resets below, which write zero to the same body.
  m_TempVelocity = Velocity();
  m_TempAngularVelocity = AngularVelocity();
  SetUseGravity(false);
  ResetVelocity();
  ResetAngularVelocity();
}

void EntityBase::Continue() {
  if (!Owner().ActiveInHierarchy()) return;
  SetUseGravity(true);
  SetVelocity(m_TempVelocity);
  SetAngularVelocity(m_TempAngularVelocity);
}

const engine::json::FieldList<EntityBase>& EntityBase::Fields() {
  static const auto fields =
      engine::json::FieldList<EntityBase>().Add("m_Rigidbody", &EntityBase::m_Rigidbody);
  return fields;
}

void Entity::EditorInit() {
  EntityBase::EditorInit();
  if (!m_Collider) m_Collider = Owner().GetComponentInChildren<engine::Collider>(true);
}

const engine::json::FieldList<Entity>& Entity::Fields() {
  static const auto fields = engine::json::FieldList<Entity>()
                                 .Inherit(EntityBase::Fields())
                                 .Add("m_Collider", &Entity::m_Collider);
  return fields;
}

void DynamicEntity::Init(const EntityConfig& config) {
  m_Config = &config;
  // Pooled entities are reused, so Init starts the clock and the short first delay afresh.
  m_CurrentTime = 0;
  m_TargetTime = 0.3f;
}

void DynamicEntity::Tick() {
  // The kick comes on the Tick after the target is reached: with 0.25 s frames the clock reads
  // 0.25, then 0.5, and the third Tick kicks.
  if (m_CurrentTime < m_TargetTime) {
    m_CurrentTime += engine::Time::DeltaTime();
    return;
  }
  m_CurrentTime = 0;
  m_TargetTime = 6;
  const float kickX = engine::Random::Range(-4.0f, 4.0f);
  // The range leans downward, averaging -0.5, and the kick adds to the current velocity.
  const float kickY = engine::Random::Range(-4.0f, 3.0f);
  SetVelocity(Velocity() + engine::Vec3{kickX, kickY, 0});
}
