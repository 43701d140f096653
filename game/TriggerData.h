#pragma once
// One cut: who cut (the blade controller), what was hit, where the pointer was in this cast
// and the previous one (screen pixels), and the ray hit.
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"

template <class TA, class TB>
struct TriggerData {
  engine::Ref<TA> EntityA;
  engine::Ref<TB> EntityB;
  engine::Vec2 CurrentScreenPosition{};
  engine::Vec2 LaseScreenPosition{};
  engine::RaycastHit HitInfo{};  // its collider is valid only during the cast
};
