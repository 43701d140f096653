/*
 * Converts between world space and screen pixels for both kinds of camera. WorldToScreen and
 * ScreenToWorld undo each other for points in front of the camera, and ScreenPointToRay builds on
 * the same plane mapping.
 */
#include "engine/render/View.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps a perspective division finite for points on the camera plane.
constexpr float kMinDepth = 1e-6f;

}  // namespace

float View::TanHalfFov() const {
  return std::tan(fieldOfView * 0.5f * kDegToRad);
}

Vec3 View::WorldToScreen(Vec3 world) const {
  Vec3 c = rotation.Inverse() * (world - position);
  // The clamp affects just the division; the true depth is returned, so InDepthRange can still
  // reject points behind the camera.
  float halfHeight = orthographic ? orthographicSize : std::max(c.z, kMinDepth) * TanHalfFov();
  float halfWidth = halfHeight * Aspect();
  float nx = c.x / halfWidth, ny = c.y / halfHeight;
  return {(nx + 1) * 0.5f * screen.x, (1 - ny) * 0.5f * screen.y, c.z};
}

Vec2 View::ScreenToPlane(Vec2 point) const {
  float nx = 2 * point.x / screen.x - 1;
  float ny = 1 - 2 * point.y / screen.y;
  float halfHeight = orthographic ? orthographicSize : TanHalfFov();
  return {nx * halfHeight * Aspect(), ny * halfHeight};
}

Vec3 View::ScreenToWorld(Vec3 point) const {
  Vec2 p = ScreenToPlane({point.x, point.y});
  // The plane point is given at depth 1, and a perspective view widens in proportion to depth.
  if (!orthographic) p = p * point.z;
  return position + rotation * Vec3{p.x, p.y, point.z};
}

Ray View::ScreenPointToRay(Vec2 point) const {
  Vec3 origin = ScreenToWorld({point.x, point.y, nearClip});
  if (orthographic) return {origin, Forward()};
  Vec2 p = ScreenToPlane(point);
  return {origin, (rotation * Vec3{p.x, p.y, 1}).Normalized()};
}

float View::PixelsPerUnit(float depth) const {
  float halfHeight = orthographic ? orthographicSize : std::max(depth, kMinDepth) * TanHalfFov();
  // An orthographic size of 9.6 on 1920 pixels gives 100.
  return screen.y / (2 * halfHeight);
}

}  // namespace engine
