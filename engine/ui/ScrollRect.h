#pragma once
// A scroll view: dragging moves `content` (a direct child of `viewport`, by default this
// object) along the enabled axes, kept within the viewport: content shorter than the viewport
// sits at its top (or left) edge, longer content cannot leave a gap at either end. With
// inertia the content keeps moving after release, slowing by decelerationRate per second.
// Put a RectMask on the viewport to clip the rows. A drag that starts on a button inside
// scrolls and does not click it. The mouse wheel over the viewport scrolls it by kWheelStep a
// notch (unless a graphic of something else lies in front).
// Template fields: "content", "viewport" (paths), "horizontal", "vertical", "inertia",
// "decelerationRate".
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class ScrollRect : public Component, public PointerDownHandler, public DragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;

  static const json::FieldList<ScrollRect>& Fields();

  // 0 at the bottom (or left) end, 1 at the top (or right) end; 1 vertically when the content
  // fits.
  float NormalizedPosition(Axis axis) const;
  void SetNormalizedPosition(Axis axis, float position);
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  // Content moved per notch of the mouse wheel, in the viewport's units.
  static constexpr float kWheelStep = 120;

  void LateUpdate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 private:
  struct Bounds {
    Rect view;     // the viewport's rectangle
    Rect content;  // the content's rectangle in the viewport's plane
  };
  const RectTransform* View() const;
  bool GetBounds(Bounds& b) const;
  // How far the content must move to sit within the viewport.
  Vec2 Correction(const Bounds& b) const;
  bool PointerInView(Vec2 screen, Vec2& local) const;
  // The wheel's turn this frame when it is over this view and nothing else lies in front.
  float WheelOverView() const;

  bool dragging_ = false;
  Vec2 pointerStart_{}, contentStart_{};
  Vec2 velocity_{};
};

}  // namespace engine
