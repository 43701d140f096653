/*
 * Checks authored collider sizes. The comparison is also false for NaN, which therefore becomes
 * kMinExtent just as 0 or -1 does.
 */
#include "engine/physics/ColliderShapes.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine::physics_detail {

float AuthoredExtent(float extent, const Collider& collider, std::string_view field) {
  if (extent >= kMinExtent) return extent;
  Log::Warning("physics: {} of \"{}\" is {}; using {}", field, collider.Owner().Name(), extent,
               kMinExtent);
  return kMinExtent;
}

}  // namespace engine::physics_detail
