#pragma once
// Everything thrown across the field: a rigid body under gravity that the game only starts
// (position, velocity, spin), pauses and releases. Entity is a whole fruit, red packet or
// bomb, with its collider on the "Entity" layer on the same object; DynamicEntity also gets
// random kicks; EntityHalf is one half of a cut fruit.
#include "core/EditorInitBase.h"
#include "data/EntityConfig.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::json {
template <class>
class FieldList;
}

class EntityBase : public EditorInitBase {
 public:
  engine::Ref<engine::Rigidbody> m_Rigidbody;

  // Null until Init (an entity not made by the entity manager).
  const EntityConfig* Config() const { return m_Config; }

  // Fills an unset body from the children.
  void EditorInit() override;

  virtual bool UseGravity() const;
  virtual void SetUseGravity(bool use);
  virtual engine::Vec3 Velocity() const;
  virtual void SetVelocity(engine::Vec3 velocity);
  virtual engine::Vec3 AngularVelocity() const;
  virtual void SetAngularVelocity(engine::Vec3 radiansPerSecond);
  virtual void ResetVelocity() { SetVelocity({}); }
  virtual void ResetAngularVelocity() { SetAngularVelocity({}); }
  virtual void Init(const EntityConfig& config) { m_Config = &config; }
  // Back to the scene-object pool, which deactivates the object.
  virtual void Release();
  virtual void Tick() {}
  // Active entities remember their motion, stop and stop falling; Continue gives it back.
  virtual void Pause();
  virtual void Continue();

  static const engine::json::FieldList<EntityBase>& Fields();

 protected:
  const EntityConfig* m_Config = nullptr;  // rows live in ConfigManager for the whole run
  engine::Vec3 m_TempVelocity{};
  engine::Vec3 m_TempAngularVelocity{};
};

class Entity : public EntityBase {
 public:
  engine::Ref<engine::Collider> m_Collider;

  engine::Collider* Collider() const { return m_Collider.Get(); }
  void EditorInit() override;

  static const engine::json::FieldList<Entity>& Fields();
};

// Kicked by a random velocity change 0.3 s after it is thrown, then every 6 s.
class DynamicEntity : public Entity {
 public:
  void Init(const EntityConfig& config) override;
  void Tick() override;

 private:
  float m_CurrentTime = 0;
  float m_TargetTime = 0.3f;
};

class EntityHalf : public EntityBase {};
