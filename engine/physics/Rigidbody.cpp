/*
 * Carries a component's settings and calls over to the Bullet body behind body_. Mass, gravity and
 * kinematic changes are stored and then passed on through Body at once, while drag is only stored
 * and pose moves are queued for the next simulation step. OnEnable and OnDisable bring the body in
 * and out and make the object's colliders rejoin, with leaving_ deciding through Attachable
 * whether they may join this body.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

using physics_detail::ToBullet;
using physics_detail::ToVec3;

constexpr float kMinMass = 1e-7f;

float CheckedMass(float mass, const SceneObject& owner) {
  // Written as >= so that NaN fails the test and is replaced too, like zero and negative values.
  // Bullet treats a mass of zero as a static body.
  if (mass >= kMinMass) return mass;
  Log::Warning("physics: mass of \"{}\" is {}; using {}", owner.Name(), mass, kMinMass);
  return kMinMass;
}

}  // namespace

Rigidbody::Rigidbody() : body_(std::make_unique<physics_detail::Body>(*this, this)) {}

// Defaulted here, where Body is a complete type, because unique_ptr needs that to delete it.
Rigidbody::~Rigidbody() = default;

const json::FieldList<Rigidbody>& Rigidbody::Fields() {
  static const json::FieldList<Rigidbody> fields =
      json::FieldList<Rigidbody>()
          .Add("mass", &Rigidbody::mass_)
          .Add("drag", &Rigidbody::drag_)
          .Add("angularDrag", &Rigidbody::angularDrag_)
          .Add("useGravity", &Rigidbody::useGravity_)
          .Add("isKinematic", &Rigidbody::isKinematic_);
  return fields;
}

void Rigidbody::OnEnable() {
  // Cleared before the colliders rejoin, since Attachable reads it.
  leaving_ = false;
  // Template fields write mass_ directly and bypass SetMass, so the minimum is enforced here as
  // well.
  mass_ = CheckedMass(mass_, Owner());
  for (const auto& component : Owner().Components())
    if (auto* collider = dynamic_cast<Collider*>(component.get());
        collider && collider->IsActiveAndEnabled())
      collider->Rejoin();
  body_->Enter();
}

void Rigidbody::OnDisable() {
  // Set before any collider rejoins below, so that Attachable turns this body down.
  leaving_ = true;
  body_->Exit();
  btRigidBody& b = body_->Bullet();
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  // Drops forces gathered since the last step, which would otherwise act once the body is enabled
  // again.
  b.clearForces();
  // Only the Rigidbody goes (the object stays): its colliders carry on as static ones.
  if (Owner().IsDestroyed() || !Owner().ActiveInHierarchy()) return;
  for (const auto& component : Owner().Components())
    if (auto* collider = dynamic_cast<Collider*>(component.get());
        collider && collider->joined_ == body_.get() && collider->IsActiveAndEnabled())
      collider->Rejoin();
}

void Rigidbody::SetMass(float mass) {
  mass_ = CheckedMass(mass, Owner());
  body_->ApplyMass();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  body_->ApplyGravity();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  body_->ApplyMotion();
}

Vec3 Rigidbody::Velocity() const {
  return ToVec3(body_->Bullet().getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  body_->Bullet().setLinearVelocity(ToBullet(velocity));
  // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
  body_->Bullet().activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  return ToVec3(body_->Bullet().getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
  body_->Bullet().setAngularVelocity(ToBullet(radiansPerSecond));
  body_->Bullet().activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody& b = body_->Bullet();
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides force by mass, so multiplying first cancels it: 3 units/s² on mass 2
      // becomes force 6, and 6 / 2 is 3 again.
      b.applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + f);
      break;
  }
  b.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody& b = body_->Bullet();
  const btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // Torque = I × α with the inertia tensor turned to world axes.
      const btMatrix3x3& basis = b.getWorldTransform().getBasis();
      // Read from the right: the transpose takes t to body axes, the inertia scales it per axis,
      // and basis turns it back. With inertia (1, 2, 3) and the body turned 90° about z, t = (4,
      // 0, 0) becomes (0, -4, 0), then (0, -8, 0), then (8, 0, 0).
      b.applyTorque(basis * (b.getLocalInertia() * (basis.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      b.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + t);
      break;
  }
  b.activate(true);
}

void Rigidbody::MovePosition(Vec3 position) {
  // Null stands for the part not being set. Simulation::Step applies the queue after Refresh and
  // before Bullet integrates.
  body_->Queue(&position, nullptr);
}

void Rigidbody::MoveRotation(Quat rotation) {
  body_->Queue(nullptr, &rotation);
}

Vec3 Rigidbody::Position() const {
  return body_->Position();
}

Quat Rigidbody::Rotation() const {
  return body_->Rotation();
}

void Rigidbody::Sleep() {
  if (isKinematic_) return;
  btRigidBody& b = body_->Bullet();
  // Velocities are cleared first, or the body would resume its old motion on waking.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  body_->Bullet().activate(true);
}

bool Rigidbody::IsSleeping() const {
  return body_->Bullet().getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
