#pragma once
// Turns the pointer into cuts. While the pointer is held the blade follows it, and once per
// frame one ray from the camera through the pointer hands every entity it crosses to the
// trigger manager. There is no interpolation between frames: a swipe that jumps over a fruit
// from one frame to the next does not cut it, and a finger held still over a fruit cuts it.
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "game/BladeBase.h"

namespace engine::json {
template <class>
class FieldList;
}

class BladeController : public engine::Component {
 public:
  static constexpr float kCastDistance = 100;

  engine::Ref<BladeBase> m_Blade;             // default: the blade manager's current blade
  engine::Ref<engine::RectTransform> m_Rect;  // default: the rectangle on this object

  // Where the previous completed cast was, in screen pixels; (0, 0) before the first.
  engine::Vec2 LastCastScreenPosition() const { return m_LastCastScreenPosition; }
  bool IsPress() const { return m_IsPress; }

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  static const engine::json::FieldList<BladeController>& Fields();

 private:
  void Init();
  void OnPointerDown(engine::Vec2 screen);
  void OnPointerUp();
  void CastRay(engine::Vec2 screen);
  void FollowMouse();
  engine::Vec3 ScreenToRectangle(engine::Vec2 screen) const;
  engine::Camera* Camera();

  engine::Vec3 m_TargetPosition{};
  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::RectTransform> m_ParentRect;
  engine::Vec2 m_LastCastScreenPosition{};
  bool m_IsPress = false;
  bool m_Initialised = false;
  unsigned m_LayerMask = 0;                // the "Entity" layer
  std::vector<engine::RaycastHit> m_Hits;  // kept between casts so casting does not allocate
};
