#pragma once
// Internal: what the collider kinds share in their .cpp files (template fields, size checks).
#include <string_view>

#include "engine/json/FieldList.h"
#include "engine/json/MathCodecs.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

template <class T>
json::FieldList<T> ColliderFields() {
  return json::FieldList<T>()
      .Add("center", &Collider::center)
      .Add("isTrigger", &Collider::isTrigger);
}

// Bullet needs a real volume: an authored size below the minimum (or negative) is raised to
// it and logged; a size scaled to (nearly) nothing is raised silently (scales animate to 0).
constexpr float kMinExtent = 1e-4f;
float AuthoredExtent(float extent, const Collider& collider, std::string_view field);
inline float ScaledExtent(float extent, float scale) {
  float scaled = extent * (scale < 0 ? -scale : scale);
  return scaled > kMinExtent ? scaled : kMinExtent;
}

}  // namespace engine::physics_detail
