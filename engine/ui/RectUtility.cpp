/*
 * Maps points between the screen and a node's plane with the affine from LocalToScreen, inverted
 * for the way back. The containment and world queries both build on
 * ScreenPointToLocalPointInRectangle and fail when it does.
 */
#include "engine/ui/RectUtility.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen) {
  Vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screen, local) && rect.GetRect().Contains(local);
}

bool RectUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                     Vec2& local) {
  Affine2 inverse;
  // On failure `local` is not assigned here, so callers must test the result before using it.
  if (!rect.LocalToScreen().Inverse(inverse)) return false;
  local = inverse.Apply(screen);
  return true;
}

Vec2 RectUtility::LocalPointToScreenPoint(const RectTransform& rect, Vec2 local) {
  return rect.LocalToScreen().Apply(local);
}

bool RectUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                     Vec3& world) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
  world = rect.GetTransform().TransformPoint({local.x, local.y, 0});
  return true;
}

Vec2 RectUtility::WorldToScreenPoint(const Camera* camera, Vec3 world) {
  if (camera) {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Only y is flipped: on a screen 1080 high, world y 100 becomes 980.
  return {world.x, Camera::ScreenSize().y - world.y};
}

}  // namespace engine
