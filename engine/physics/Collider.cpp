/*
 * Chooses the body a collider belongs to and caches the Bullet shape it adds there. Enabling joins
 * the Rigidbody's body or a static one of its own, and disabling leaves it. The body polls
 * ShapeChanged and calls Shape when it rebuilds.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <utility>

#include "engine/physics/Body.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  Detach();
}

Rigidbody* Collider::AttachedRigidbody() const {
  Rigidbody* rigidbody = GetComponent<Rigidbody>();
  return rigidbody && rigidbody->Attachable() ? rigidbody : nullptr;
}

void Collider::OnEnable() {
  Rejoin();
}

void Collider::OnDisable() {
  Detach();
}

void Collider::Rejoin() {
  Rigidbody* rigidbody = AttachedRigidbody();
  if (!rigidbody && !own_) own_ = std::make_unique<physics_detail::Body>(*this, nullptr);
  physics_detail::Body* target = rigidbody ? rigidbody->body_.get() : own_.get();
  if (joined_ == target) return;
  // Leaves the old body first; if that was the static one it also exits the simulation, so the
  // object is not in it twice.
  Detach();
  target->Join(*this);
  joined_ = target;
  // A Rigidbody's body enters with the Rigidbody; a static one with its collider.
  if (!rigidbody) target->Enter();
}

void Collider::Detach() {
  physics_detail::Body* body = std::exchange(joined_, nullptr);
  if (!body) return;
  body->Leave(*this);
  if (body == own_.get()) body->Exit();
}

Collider::Built Collider::Wanted() const {
  return {Extent(), GetTransform().LossyScale(), center, isTrigger};
}

bool Collider::ShapeChanged() const {
  return Wanted() != built_;
}

btCollisionShape& Collider::Shape() {
  Built wanted = Wanted();
  // A new center or trigger flag needs no new shape, as the body reads both from built_.
  if (!shape_ || wanted.extent != built_.extent || wanted.scale != built_.scale) {
    shape_ = MakeShape(wanted.extent, wanted.scale);
    shape_->setUserPointer(this);
  }
  built_ = wanted;
  return *shape_;
}

}  // namespace engine
