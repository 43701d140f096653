#pragma once
// Turning play-field objects in the screen plane.
#include "engine/math/Math.h"

struct Orientation {
  // The rotation about z that turns the up axis onto `up` (x, y); none for a zero vector, so
  // a cut without a direction leaves things unturned.
  static engine::Quat UpTowards(engine::Vec2 up);
};
