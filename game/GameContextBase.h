#pragma once
// The play field's shared settings, held by the GameManager and overridable on its object.
#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
namespace json {
template <class>
class FieldList;
}
}  // namespace engine

struct GameContextBase {
  // Under this every entity is placed; it must sit at the world origin, since the juice is
  // placed from the entities' local positions.
  engine::Ref<engine::Transform> m_FruitParent;
  int32_t CountDown = 3;  // seconds of the start countdown the main menu runs
  // Half the visible play field in world units; written by GameManager at start.
  engine::Vec2 m_Bound{5.4f, 9.6f};

  static const engine::json::FieldList<GameContextBase>& Fields();
};
