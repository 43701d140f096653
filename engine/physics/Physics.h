#pragma once
// Rigid-body simulation and ray casts on Bullet. One simulation per process; the application
// steps it in its Physics phase, once per fixed step (Time::FixedDeltaTime), after
// World::FixedUpdate:
//   1. bodies follow their objects: changed colliders, scale or layer rebuild the body, a
//      transform moved by code teleports it (kinematic bodies follow their transform always),
//      pending MovePosition/MoveRotation are applied, drag is applied
//   2. Bullet integrates one step of exactly the fixed delta
//   3. dynamic bodies write their pose back to their transform
// Ray casts see the objects as they are at the moment of the call (bodies follow their
// transforms first), so a body placed in this frame's Update is hit in the same frame.
//
// Layers: a body filters by its object's layer (engine/scene/Layers.h). A project-wide matrix
// says which layers collide; "Entity" × "Entity" is off by default, so thrown entities pass
// through each other while rays still hit them. Ray casts take a layer mask and ignore the
// matrix.
//
//   Physics::Install(app);                                   // once, at start-up
//   Physics::RaycastAll(ray.origin, ray.direction, 100, Layers::Mask("Entity"), hits);
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Application;
class Collider;

struct RaycastHit {
  // The collider that was hit. Meant for use right away: do not keep it across frames.
  Collider* collider = nullptr;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;  // from the ray's origin, in world units
};

class Physics {
 public:
  static constexpr unsigned kAllLayers = ~0u;
  // Rays longer than this are cut to it (Bullet needs an end point; floats lose precision
  // far away).
  static constexpr float kMaxRayDistance = 1e5f;

  // Steps the simulation in the application's Physics phase (once per application).
  static void Install(Application& app);
  // One step by hand (benchmarks, tools); Install calls it with Time::FixedDeltaTime().
  static void Step(float deltaTime);
  // Bodies follow their objects now (ray casts do this themselves).
  static void SyncTransforms();

  // World units per second², default (0, -9.81, 0). A project setting: set it once at start-up.
  static Vec3 Gravity();
  static void SetGravity(Vec3 gravity);

  // The layer collision matrix (symmetric). Layers 0..31; out-of-range layers are ignored.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Every collider the ray crosses within maxDistance on the masked layers, nearest first.
  // A ray starting inside a collider does not hit it. The out-parameter form reuses the
  // vector's storage (no allocation once it has grown).
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                            float maxDistance = kMaxRayDistance,
                                            unsigned layerMask = kAllLayers);
  static void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                         std::vector<RaycastHit>& hits);
  // The nearest hit, if any.
  static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                           float maxDistance = kMaxRayDistance,
                                           unsigned layerMask = kAllLayers);

  // Bodies in the simulation now (leak checks, tests, benchmarks).
  static size_t BodyCount();
};

}  // namespace engine
