#pragma once
// A body the simulation moves. Its shape is made of the colliders on the same object; a body
// without colliders still flies (with the inertia of a half-unit sphere) but touches nothing.
// The body turns about its object's origin.
//
// Template fields: "mass" (default 1), "drag" and "angularDrag" (per second: each step the
// velocity is scaled by 1 - drag × dt; defaults 0 and 0.05), "useGravity" (true),
// "isKinematic" (false: a kinematic body follows its transform and is not pushed).
//
// Velocities are in world units (radians) per second on world axes and work at any time,
// also while the object is inactive. A body leaves the simulation when the component is
// disabled or its object deactivated, and comes to rest then: a pooled object that is
// activated again starts still where its transform is.
#include <cstdint>
#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

namespace physics_detail {
class Body;
}
class Collider;

enum class ForceMode : uint8_t {
  Force,          // continuous, in mass × units / s²: applied over the next step
  Acceleration,   // continuous, ignores mass
  Impulse,        // at once, in mass × units / s
  VelocityChange  // at once, ignores mass
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  static const json::FieldList<Rigidbody>& Fields();

  float Mass() const { return mass_; }
  void SetMass(float mass);  // at least 1e-7; smaller values are raised (and logged)
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);

  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 radiansPerSecond);
  // Ignored by kinematic bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // Applied at the next step: the body and its transform jump there, keeping their velocity.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  // The body's pose in the simulation (its transform's after each step).
  Vec3 Position() const;
  Quat Rotation() const;

  // A sleeping body stays where it is until something wakes it: WakeUp, a velocity, force or
  // gravity change, a move, or a collision. Kinematic bodies never sleep.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Collider;
  friend class physics_detail::Body;
  // Whether colliders on the object join this body (false while it is leaving).
  bool Attachable() const { return IsActiveAndEnabled() && !leaving_; }

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool leaving_ = false;
  std::unique_ptr<physics_detail::Body> body_;
};

}  // namespace engine
