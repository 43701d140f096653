#pragma once
// A sphere: "radius" (default 0.5) times the largest axis of the object's world scale.
#include "engine/physics/Collider.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static const json::FieldList<SphereCollider>& Fields();

 protected:
  Vec3 Extent() const override { return {radius, 0, 0}; }
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 extent, Vec3 scale) const override;
};

}  // namespace engine
