/*
 * Converts a 2D direction into a rotation.
 */
#include "game/Orientation.h"

#include <cmath>

engine::Quat Orientation::UpTowards(engine::Vec2 up) {
  if (up.x == 0 && up.y == 0) return {};
  // Up (1, 0) gives -90 degrees, a clockwise quarter turn.
  return engine::Quat::AngleAxis(std::atan2(-up.x, up.y) * engine::kRadToDeg, {0, 0, 1});
}
