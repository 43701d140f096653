/*
 * Keeps one Bullet body in step with a scene object's transform, colliders and Rigidbody settings.
 * Joining or leaving only marks the body stale; Refresh later rebuilds the compound, and moves the
 * body when the transform differs from the remembered pose. WriteBack copies a dynamic pose to the
 * transform and remembers it, so the next Refresh does not mistake simulated movement for a move
 * made by code.
 */
#include "engine/physics/Body.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Simulation.h"
#include "engine/scene/SceneObject.h"

namespace engine::physics_detail {
namespace {

// Below these speeds for two seconds a body falls asleep. Bullet's own thresholds (0.8 units/s)
// would stop a slowly drifting body in mid-air; these are close to "still".
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Inertia of a body without colliders, per unit of mass: a solid sphere of radius 0.5.
constexpr float kBareInertia = 0.1f;

}  // namespace

Body::Body(Component& host, const Rigidbody* settings)
    : host_(host),
      settings_(settings),
      // No AABB tree inside the compound: a ray through a compound with a tree allocates a
      // traversal stack per cast, and our compounds hold a handful of children.
      shape_(std::make_unique<btCompoundShape>(false)) {
  // Mass 0 makes the body static until Configure sets its real kind. There is no motion state, as
  // Place and WriteBack carry the poses.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape_.get());
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserPointer(this);
  body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // No gyroscopic torque: a spin set by code stays as it was set.
  body_->setFlags(0);
}

Body::~Body() {
  // Clears the back pointers, so a collider that outlives this body does not call Leave on freed
  // memory.
  for (Collider* collider : colliders_) collider->joined_ = nullptr;
  if (entered_)
    if (Simulation* simulation = Simulation::Alive()) simulation->Remove(*this);
}

SceneObject& Body::Owner() const {
  return host_.Owner();
}

void Body::Join(Collider& collider) {
  // A second join would add the same shape to the compound twice.
  if (std::find(colliders_.begin(), colliders_.end(), &collider) != colliders_.end()) return;
  colliders_.push_back(&collider);
  stale_ = true;
}

void Body::Leave(Collider& collider) {
  std::erase(colliders_, &collider);
  // The shape may be freed soon after: take it out of the compound now.
  if (collider.shape_) shape_->removeChildShape(collider.shape_.get());
  if (entered_) Simulation::Get().UpdateBounds(*this);
  stale_ = true;
}

// Rebuild comes first because it sets the layer and motion the body is filed under. entered_ stays
// false until the end, so Rebuild and Place do not update a simulation that does not hold the body
// yet.
void Body::Enter() {
  if (entered_) return;
  Rebuild();
  Transform& t = Owner().GetTransform();
  Place(t.Position(), t.Rotation());
  Remember();
  Simulation::Get().Add(*this);
  entered_ = true;
}

void Body::Exit() {
  // Cleared even when the body is not entered, so a pooled object does not jump to an old target
  // when it is enabled again.
  hasQueuedPosition_ = hasQueuedRotation_ = false;
  if (!entered_) return;
  entered_ = false;
  if (Simulation* simulation = Simulation::Alive()) simulation->Remove(*this);
}

bool Body::Stale() const {
  if (stale_ || layer_ != Owner().Layer()) return true;
  return std::any_of(colliders_.begin(), colliders_.end(),
                     [](const Collider* c) { return c->ShapeChanged(); });
}

void Body::Rebuild() {
  // Empties the compound before the loop below calls Shape(), which may free the old shape of a
  // collider. Counting down keeps the remaining indices valid.
  for (int i = shape_->getNumChildShapes() - 1; i >= 0; --i) shape_->removeChildShapeByIndex(i);
  for (Collider* collider : colliders_) {
    // Shape() has to run before built_ is read: it refreshes the record that gives the offset here
    // and the trigger flag in Configure. A center of (1, 0, 0) at scale (2, 2, 2) puts the child
    // at (2, 0, 0).
    btCollisionShape& shape = collider->Shape();
    const Collider::Built& built = collider->built_;
    btTransform local(btQuaternion::getIdentity(), ToBullet(built.center.Scale(built.scale)));
    shape_->addChildShape(local, &shape);
  }
  const int oldLayer = layer_;
  const Motion oldMotion = motion_;
  layer_ = Owner().Layer();
  Configure();
  stale_ = false;
  if (!entered_) return;
  // Bullet files bodies by their filter and their static/dynamic kind when they enter.
  if (layer_ != oldLayer || motion_ != oldMotion)
    Simulation::Get().Reinsert(*this);
  else
    Simulation::Get().UpdateBounds(*this);
}

void Body::Configure() {
  motion_ = !settings_                ? Motion::Static
            : settings_->isKinematic_ ? Motion::Kinematic
                                      : Motion::Dynamic;
  int flags = body_->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // One solid collider keeps contact response for the whole body. The empty check is needed
  // because all_of is true for an empty list.
  const bool triggers =
      !colliders_.empty() && std::all_of(colliders_.begin(), colliders_.end(),
                                         [](const Collider* c) { return c->built_.trigger; });
  if (triggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (motion_ == Motion::Dynamic) {
    ApplyMass();
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state a formerly
    // kinematic body is in.
    body_->forceActivationState(ACTIVE_TAG);
  } else {
    body_->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (motion_ == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->forceActivationState(motion_ == Motion::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  }
  body_->setCollisionFlags(flags);
  body_->updateInertiaTensor();
  ApplyGravity();
}

void Body::ApplyMass() {
  if (motion_ != Motion::Dynamic) return;
  const float mass = settings_->mass_;
  // Fallback for a compound without children: mass 2 gives 0.2 on each axis. Zero inertia would
  // make Bullet ignore torques.
  btVector3 inertia(kBareInertia * mass, kBareInertia * mass, kBareInertia * mass);
  // One child: its own exact inertia; several: Bullet's box estimate of the compound.
  if (shape_->getNumChildShapes() == 1)
    shape_->getChildShape(0)->calculateLocalInertia(mass, inertia);
  else if (shape_->getNumChildShapes() > 1)
    shape_->calculateLocalInertia(mass, inertia);
  body_->setMassProps(mass, inertia);
  body_->updateInertiaTensor();
  body_->activate(true);
}

void Body::ApplyGravity() {
  if (motion_ != Motion::Dynamic) return;
  if (settings_->useGravity_) {
    // With the disable flag set, Bullet does not overwrite the body's own gravity with the world's
    // when the body is added.
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(ToBullet(Simulation::Get().Gravity()));
  } else {
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  body_->activate(true);
}

// Rebuild compares the old motion with the new one and reinserts an entered body only if the kind
// changed.
void Body::ApplyMotion() {
  stale_ = true;
  Rebuild();
}

// A null pointer leaves that half of the pose alone; a later call before the step replaces the
// earlier target.
void Body::Queue(const Vec3* position, const Quat* rotation) {
  if (position) {
    queuedPosition_ = *position;
    hasQueuedPosition_ = true;
  }
  if (rotation) {
    queuedRotation_ = *rotation;
    hasQueuedRotation_ = true;
  }
}

Vec3 Body::Position() const {
  return ToVec3(body_->getWorldTransform().getOrigin());
}
Quat Body::Rotation() const {
  return ToQuat(body_->getWorldTransform().getRotation());
}

void Body::Place(Vec3 position, Quat rotation) {
  btTransform pose(ToBullet(rotation), ToBullet(position));
  body_->setWorldTransform(pose);
  // The interpolation pose is set too, so that it does not lag behind at the place the body came
  // from.
  body_->setInterpolationWorldTransform(pose);
  body_->activate(true);
  if (entered_) Simulation::Get().UpdateBounds(*this);
}

void Body::Remember() {
  const Transform& t = Owner().GetTransform();
  position_ = t.Position();
  rotation_ = t.Rotation();
}

void Body::Refresh() {
  if (Stale()) Rebuild();
  const Transform& t = Owner().GetTransform();
  Vec3 position = t.Position();
  Quat rotation = t.Rotation();
  // An exact match returns early, because Place would wake a sleeping body on every step.
  if (position == position_ && rotation == rotation_) return;
  Place(position, rotation);
  position_ = position;
  rotation_ = rotation;
}

void Body::ApplyQueued() {
  if (!hasQueuedPosition_ && !hasQueuedRotation_) return;
  Transform& t = Owner().GetTransform();
  if (hasQueuedPosition_) t.SetPosition(queuedPosition_);
  if (hasQueuedRotation_) t.SetRotation(queuedRotation_);
  hasQueuedPosition_ = hasQueuedRotation_ = false;
  // Reads the pose back from the transform, so a half that was not queued keeps its current value.
  Place(t.Position(), t.Rotation());
  Remember();
}

// Drag 2 with dt 0.02 keeps 0.96 of the velocity. Drag 100 would give a factor of -1; the clamp to
// 0 stops the body instead of reversing it.
void Body::ApplyDrag(float dt) {
  if (motion_ != Motion::Dynamic || !body_->isActive()) return;
  if (settings_->drag_ > 0)
    body_->setLinearVelocity(body_->getLinearVelocity() *
                             std::max(0.0f, 1 - settings_->drag_ * dt));
  if (settings_->angularDrag_ > 0)
    body_->setAngularVelocity(body_->getAngularVelocity() *
                              std::max(0.0f, 1 - settings_->angularDrag_ * dt));
}

void Body::WriteBack() {
  if (motion_ != Motion::Dynamic) return;
  const btTransform& pose = body_->getWorldTransform();
  Transform& t = Owner().GetTransform();
  t.SetPosition(ToVec3(pose.getOrigin()));
  t.SetRotation(ToQuat(pose.getRotation()));
  // Remembers what the transform returns, not Bullet's pose, so rounding in the transform does not
  // look like a move.
  Remember();
}

}  // namespace engine::physics_detail
