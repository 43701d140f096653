#pragma once
// Decides when entities are thrown and with which start position, velocity and spin. Every
// throw starts one unit below the field and flies up under gravity.
#include <cstdint>

#include "engine/math/Math.h"

class Entity;

class LuanchVehicleBase {
 public:
  virtual ~LuanchVehicleBase() = default;

  virtual void Init();
  // The nominal upward throw speed, world units per second.
  virtual float GetFixedVelocity() const { return 16; }
  virtual void Start() {}
  virtual void Stop() {}
  virtual void Tick() {}
  // A kind drawn uniformly from minID..maxID (both included).
  virtual Entity* LuanchEntity(int32_t minID, int32_t maxID);
  // Null when the kind cannot be made (logged by the entity manager); the caller goes on.
  virtual Entity* LuanchEntity(int32_t entityID);

  // Throws leave within ±kSpeedSpread of the fixed velocity, upwards.
  static constexpr float kSpeedSpread = 1;
  float TopSpeed() const { return m_FixedVelocity + kSpeedSpread; }

  engine::Vec3 InitPosition() const { return m_InitPosition; }
  engine::Vec3 InitVelocity() const { return m_InitVelocity; }
  engine::Vec3 InitAngularVelocity() const { return m_InitAngularVelocity; }

 protected:
  // The wave timer: true (and nothing added) once the wait is over.
  bool WaitOver();

  float m_CurrentTime = 0;
  float m_TargetTime = 2;
  engine::Vec2 m_Bounds{};
  float m_FixedVelocity = 16;
  engine::Vec3 m_InitPosition{};
  engine::Vec3 m_InitVelocity{};
  engine::Vec3 m_InitAngularVelocity{};
};
