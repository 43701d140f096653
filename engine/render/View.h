#pragma once
// A camera's projection frozen for one frame. Spaces:
//   world     x right, y up, z away from a camera with no rotation (it looks along +z)
//   screen    design pixels, origin at the top-left corner, y down (as pointer input);
//             z is the depth in world units in front of the camera
//   viewport  screen divided by the screen size: (0, 0) top-left, (1, 1) bottom-right
#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct View {
  Vec3 position;
  Quat rotation;
  bool orthographic = true;
  float orthographicSize = 9.6f;  // half the visible height in world units
  float fieldOfView = 60;         // vertical, degrees
  float nearClip = 0.3f, farClip = 1000;
  Vec2 screen{1080, 1920};

  float Aspect() const { return screen.y > 0 ? screen.x / screen.y : 1; }
  Vec3 Forward() const { return rotation * Vec3{0, 0, 1}; }
  Vec3 WorldToScreen(Vec3 world) const;
  // screen.z is the depth at which the point lies.
  Vec3 ScreenToWorld(Vec3 screen) const;
  // From the near plane through the screen point, away from the camera.
  Ray ScreenPointToRay(Vec2 point) const;
  // Screen pixels per world unit for something at this depth.
  float PixelsPerUnit(float depth) const;
  bool InDepthRange(float depth) const { return depth >= nearClip && depth <= farClip; }

 private:
  float TanHalfFov() const;
  // Camera-space x, y at depth 1 (perspective) or absolute (orthographic) for a screen point.
  Vec2 ScreenToPlane(Vec2 point) const;
};

}  // namespace engine
