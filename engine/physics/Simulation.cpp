#include "engine/physics/Simulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Body.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"

namespace engine::physics_detail {
namespace {

Simulation* g_alive = nullptr;

bool ValidLayer(int layer) {
  return layer >= 0 && layer < 32;
}
// Objects on a layer outside 0..31 filter as the default layer.
unsigned LayerBit(int layer) {
  return ValidLayer(layer) ? 1u << layer : 1u;
}

// The collider behind one Bullet ray result: each collider's shape carries it as user
// pointer; inside a compound, Bullet names the child as the result's triangle index.
Collider* ColliderOf(const btCollisionWorld::LocalRayResult& r) {
  const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(child);
  }
  return static_cast<Collider*>(shape->getUserPointer());
}

// Fills the caller's vector, so a cast allocates nothing once the vector has grown. For all
// hits the closest fraction stays at 1 and Bullet reports every crossing; for the nearest it
// narrows with each hit.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(const btVector3& from, const btVector3& to, float length, unsigned mask, bool all,
               std::vector<RaycastHit>& hits)
      : from_(from), to_(to), length_(length), mask_(mask), all_(all), hits_(hits) {}

  // Rays filter by layer mask only; the collision matrix is for bodies.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<unsigned>(proxy->m_collisionFilterGroup) & mask_) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* collider = ColliderOf(r);
    if (!collider) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
    RaycastHit hit{collider, ToVec3(from_.lerp(to_, r.m_hitFraction)), ToVec3(normal),
                   r.m_hitFraction * length_};
    m_collisionObject = r.m_collisionObject;
    if (all_) {
      hits_.push_back(hit);
      return m_closestHitFraction;
    }
    if (hits_.empty())
      hits_.push_back(hit);
    else
      hits_[0] = hit;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

 private:
  btVector3 from_, to_;
  float length_;
  unsigned mask_;
  bool all_;
  std::vector<RaycastHit>& hits_;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (3.6 MB,
// all touched up front). Entities never collide with each other, so a few hundred are ample;
// past them Bullet allocates one by one, so a busier scene still works.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

Simulation& Simulation::Get() {
  static Simulation simulation;
  return simulation;
}

Simulation* Simulation::Alive() {
  return g_alive;
}

Simulation::Simulation()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(ToBullet(gravity_));
  collides_.fill(~0u);
  // Thrown entities fly through each other; rays still find every one of them.
  int entity = Layers::NameToLayer("Entity");
  if (ValidLayer(entity)) SetCollides(entity, entity, false);
  g_alive = this;
}

Simulation::~Simulation() {
  g_alive = nullptr;
  for (Body* body : bodies_) {
    world_->removeRigidBody(&body->Bullet());
    body->Orphan();
  }
}

void Simulation::Insert(Body& body) {
  int layer = body.Layer();
  unsigned mask = ValidLayer(layer) ? collides_[layer] : collides_[0];
  world_->addRigidBody(&body.Bullet(), static_cast<int>(LayerBit(layer)), static_cast<int>(mask));
}

void Simulation::Add(Body& body) {
  body.slot = bodies_.size();
  bodies_.push_back(&body);
  Insert(body);
}

void Simulation::Remove(Body& body) {
  world_->removeRigidBody(&body.Bullet());
  Body* last = bodies_.back();
  bodies_[body.slot] = last;
  last->slot = body.slot;
  bodies_.pop_back();
}

void Simulation::Reinsert(Body& body) {
  world_->removeRigidBody(&body.Bullet());
  Insert(body);
}

void Simulation::UpdateBounds(Body& body) {
  world_->updateSingleAabb(&body.Bullet());
}

void Simulation::Step(float dt) {
  if (!(dt > 0)) return;
  for (Body* body : bodies_) {
    body->Refresh();
    body->ApplyQueued();
    body->ApplyDrag(dt);
  }
  // No substeps: the application already steps at the fixed rate.
  world_->stepSimulation(dt, 0, dt);
  for (Body* body : bodies_) body->WriteBack();
}

void Simulation::Sync() {
  for (Body* body : bodies_) body->Refresh();
}

void Simulation::RayCast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                         bool all, std::vector<RaycastHit>& hits) {
  hits.clear();
  float length = direction.Length();
  if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0)) return;
  float reach = std::min(maxDistance, Physics::kMaxRayDistance);
  Sync();
  btVector3 from = ToBullet(origin);
  btVector3 to = ToBullet(origin + direction * (reach / length));
  RayCollector collector(from, to, reach, layerMask, all, hits);
  world_->rayTest(from, to, collector);
  if (all) {
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  }
}

void Simulation::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  // Bodies that opted out of gravity carry Bullet's flag and keep their own (none).
  world_->setGravity(ToBullet(gravity));
  for (Body* body : bodies_) body->Bullet().activate(true);
}

bool Simulation::Collides(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
  return (collides_[layerA] & (1u << layerB)) != 0;
}

void Simulation::SetCollides(int layerA, int layerB, bool collide) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
  auto set = [collide](unsigned& row, int layer) {
    row = collide ? row | (1u << layer) : row & ~(1u << layer);
  };
  set(collides_[layerA], layerB);
  set(collides_[layerB], layerA);
  // Bullet keeps each body's filter with its broadphase entry: enter again with the new one.
  for (Body* body : bodies_)
    if (body->Layer() == layerA || body->Layer() == layerB) Reinsert(*body);
}

}  // namespace engine::physics_detail
