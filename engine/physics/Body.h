#pragma once
// Internal: one Bullet body and the colliders it is made of. A Rigidbody owns the body it
// drives; a collider without a Rigidbody owns a static one. The body keeps its Bullet
// objects for its whole life and only enters and leaves the simulation, so pooled objects
// that are activated again cost no new shapes or bodies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

class btCompoundShape;
class btRigidBody;

namespace engine {
class Collider;
class Component;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace engine::physics_detail {

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

class Body {
 public:
  // settings: the Rigidbody that drives this body, or null for a static collider's body.
  Body(Component& host, const Rigidbody* settings);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  SceneObject& Owner() const;
  btRigidBody& Bullet() const { return *body_; }
  Motion GetMotion() const { return motion_; }
  int Layer() const { return layer_; }

  void Join(Collider& collider);
  void Leave(Collider& collider);
  bool Empty() const { return colliders_.empty(); }

  void Enter();
  void Exit();
  bool Entered() const { return entered_; }
  // The simulation went away first (end of the process): forget it without touching it.
  void Orphan() { entered_ = false; }

  // Settings of the driving Rigidbody changed.
  void ApplyMass();
  void ApplyGravity();
  void ApplyMotion();  // kinematic switched: the body re-enters the simulation
  void Queue(const Vec3* position, const Quat* rotation);
  Vec3 Position() const;
  Quat Rotation() const;

  // Steps of the simulation, in this order.
  void Refresh();      // follow changed colliders, layer and transform
  void ApplyQueued();  // MovePosition / MoveRotation
  void ApplyDrag(float dt);
  void WriteBack();  // dynamic bodies: pose to the transform

  size_t slot = 0;  // index in the simulation's list while entered

 private:
  bool Stale() const;
  void Rebuild();
  void Configure();
  void Place(Vec3 position, Quat rotation);
  void Remember();

  Component& host_;
  const Rigidbody* settings_;
  std::unique_ptr<btCompoundShape> shape_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> colliders_;  // kept in step with the colliders' Join/Leave
  Motion motion_ = Motion::Static;
  int layer_ = 0;
  bool entered_ = false;
  bool stale_ = true;
  Vec3 position_{};  // the transform's pose when the body last matched it
  Quat rotation_{};
  bool hasQueuedPosition_ = false, hasQueuedRotation_ = false;
  Vec3 queuedPosition_{};
  Quat queuedRotation_{};
};

}  // namespace engine::physics_detail
