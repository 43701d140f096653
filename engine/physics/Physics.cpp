/*
 * Static entry points that forward to the one Simulation, which Simulation::Get builds on first
 * use. Install hooks Step into the application's Physics phase, so the body count, gravity and
 * layer matrix all live in Simulation and not here. Ray casts need no SyncTransforms call before
 * them, because Simulation::RayCast syncs the bodies itself.
 */
#include "engine/physics/Physics.h"

#include "engine/app/Application.h"
#include "engine/physics/Simulation.h"
#include "engine/time/Time.h"

namespace engine {

using physics_detail::Simulation;

void Physics::Install(Application& app) {
  app.AddHook(Application::Phase::Physics, [] { Step(Time::FixedDeltaTime()); });
}

void Physics::Step(float deltaTime) {
  Simulation::Get().Step(deltaTime);
}

void Physics::SyncTransforms() {
  Simulation::Get().Sync();
}

Vec3 Physics::Gravity() {
  return Simulation::Get().Gravity();
}

void Physics::SetGravity(Vec3 gravity) {
  Simulation::Get().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // The matrix stores which pairs collide, so the flag is inverted here and again in the getter.
  // An out-of-range layer therefore reads as not ignored.
  Simulation::Get().SetCollides(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !Simulation::Get().Collides(layerA, layerB);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            unsigned layerMask) {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, maxDistance, layerMask, hits);
  return hits;
}

void Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                         std::vector<RaycastHit>& hits) {
  Simulation::Get().RayCast(origin, direction, maxDistance, layerMask, true, hits);
}

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           unsigned layerMask) {
  static std::vector<RaycastHit> nearest;  // one frame loop, one caller at a time
  // RayCast clears the vector first, so no earlier hit survives, and with all set to false it
  // holds at most one.
  Simulation::Get().RayCast(origin, direction, maxDistance, layerMask, false, nearest);
  if (nearest.empty()) return std::nullopt;
  return nearest.front();
}

size_t Physics::BodyCount() {
  return Simulation::Get().Count();
}

}  // namespace engine
