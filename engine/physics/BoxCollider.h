#pragma once
// A box: "size" (full edge lengths, default (1, 1, 1)) times the object's world scale.
#include "engine/physics/Collider.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  static const json::FieldList<BoxCollider>& Fields();

 protected:
  Vec3 Extent() const override { return size; }
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 extent, Vec3 scale) const override;
};

}  // namespace engine
