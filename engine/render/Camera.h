#pragma once
// The component that looks at the scene. Its transform places it (position, rotation); an
// orthographic camera shows a fixed height of world (2 × orthographicSize), a perspective one
// a vertical field of view. Conversions between world, screen and viewport space follow View.h.
// The main camera is the first camera, in creation order, that is running with isMain set.
#include "engine/render/View.h"
#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 9.6f;  // the 1920-pixel design height at 100 pixels per unit
  float fieldOfView = 60;         // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool isMain = true;  // false for cameras that serve one purpose (a UI canvas's camera)

  Camera();
  static const json::FieldList<Camera>& Fields();
  static Camera* Main();
  // The design size every camera draws to (the application's, else 1080 × 1920).
  static Vec2 ScreenSize();

  View GetView() const;
  float Aspect() const { return GetView().Aspect(); }
  Vec3 WorldToScreenPoint(Vec3 world) const { return GetView().WorldToScreen(world); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return GetView().ScreenToWorld(screen); }
  Vec3 WorldToViewportPoint(Vec3 world) const {
    return ScreenToViewportPoint(WorldToScreenPoint(world));
  }
  Vec3 ViewportToWorldPoint(Vec3 viewport) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
  }
  static Vec3 ScreenToViewportPoint(Vec3 screen);
  static Vec3 ViewportToScreenPoint(Vec3 viewport);
  Ray ScreenPointToRay(Vec2 screen) const { return GetView().ScreenPointToRay(screen); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t sequence_;
};

}  // namespace engine
