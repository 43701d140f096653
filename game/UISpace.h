#pragma once
// Screen points in an interface node's plane: the game's two interface users (the blade and
// the guide hand) place their rectangles by the pointer or a world point.
#include "engine/math/Math.h"

namespace engine {
class RectTransform;
}

struct UISpace {
  // The point of rect's own plane (canvas units, y up, origin at its pivot) under the screen
  // point (design pixels, y down); the screen point itself when the plane cannot be inverted.
  static engine::Vec2 ScreenToRectangle(const engine::RectTransform& rect, engine::Vec2 screen);
};
