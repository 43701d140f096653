/*
 * Builds the field table and the Bullet shape of a sphere; MakeShape reads the radius from
 * extent.x, where Extent puts it.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/ColliderShapes.h"

namespace engine {

const json::FieldList<SphereCollider>& SphereCollider::Fields() {
  static const json::FieldList<SphereCollider> fields =
      physics_detail::ColliderFields<SphereCollider>().Add("radius", &SphereCollider::radius);
  return fields;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 extent, Vec3 scale) const {
  // Mirrored objects have negative scale, so magnitudes are compared: (-2, 1, 1) gives a factor of
  // 2.
  float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  float authored = physics_detail::AuthoredExtent(extent.x, *this, "sphere radius");
  return std::make_unique<btSphereShape>(physics_detail::ScaledExtent(authored, largest));
}

}  // namespace engine
