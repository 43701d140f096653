#pragma once
// Internal: the Bullet world, the bodies in it, the layer matrix and gravity.
#include <array>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace engine::physics_detail {

class Body;

class Simulation {
 public:
  static Simulation& Get();
  // Null once the simulation is gone (static destruction at the end of the process).
  static Simulation* Alive();

  Simulation();
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  void Add(Body& body);
  void Remove(Body& body);
  // Bullet's copy of the body (filters, static/dynamic lists) is made again.
  void Reinsert(Body& body);
  void UpdateBounds(Body& body);
  size_t Count() const { return bodies_.size(); }

  void Step(float dt);
  void Sync();
  void RayCast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool all,
               std::vector<RaycastHit>& hits);

  Vec3 Gravity() const { return gravity_; }
  void SetGravity(Vec3 gravity);
  bool Collides(int layerA, int layerB) const;
  void SetCollides(int layerA, int layerB, bool collide);

 private:
  void Insert(Body& body);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Body*> bodies_;  // entered bodies; each knows its slot
  Vec3 gravity_{0, -9.81f, 0};
  std::array<unsigned, 32> collides_{};  // per layer: the layers it collides with
};

}  // namespace engine::physics_detail
