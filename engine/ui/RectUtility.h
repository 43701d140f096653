#pragma once
// Conversions between screen pixels (y down, as pointer input), interface rectangles and
// world positions. A node's world position (its Transform) is consistent with its canvas:
// for a canvas without a camera world units are screen pixels with y up; for one with a
// camera, that camera sees the node where it is drawn.
#include "engine/math/Math.h"

namespace engine {

class Camera;
class RectTransform;

class RectUtility {
 public:
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen);
  // The point of the rectangle's plane (relative to its pivot) under a screen point; false
  // when the plane is seen edge-on.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                 Vec2& local);
  static Vec2 LocalPointToScreenPoint(const RectTransform& rect, Vec2 local);
  // The world position under a screen point on the rectangle's plane.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                 Vec3& world);
  // Through the camera; without one, as a canvas without a camera sees the world.
  static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
};

}  // namespace engine
