#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/ColliderShapes.h"

namespace engine {
namespace {
// Bullet keeps a collision margin inside boxes; small boxes get a smaller one so they keep
// their size.
constexpr float kBoxMargin = 0.04f;
}  // namespace

const json::FieldList<BoxCollider>& BoxCollider::Fields() {
  static const json::FieldList<BoxCollider> fields =
      physics_detail::ColliderFields<BoxCollider>().Add("size", &BoxCollider::size);
  return fields;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 extent, Vec3 scale) const {
  auto half = [this](float edge, float s) {
    return physics_detail::ScaledExtent(physics_detail::AuthoredExtent(edge, *this, "box size"),
                                        s) *
           0.5f;
  };
  btVector3 halfExtents(half(extent.x, scale.x), half(extent.y, scale.y), half(extent.z, scale.z));
  auto box = std::make_unique<btBoxShape>(halfExtents);
  box->setMargin(std::min({kBoxMargin, halfExtents.x(), halfExtents.y(), halfExtents.z()}));
  return box;
}

}  // namespace engine
