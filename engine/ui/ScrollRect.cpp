#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectUtility.h"

namespace engine {
namespace {

// Velocities below this (units per second) stop the inertia.
constexpr float kStopSpeed = 1;

// Movement along one axis that puts the content [cLo, cHi] within the view [vLo, vHi]: content
// that fits keeps to the view's high (top) or low (left) edge, longer content may not leave a
// gap at either end.
float Fit(float vLo, float vHi, float cLo, float cHi, bool keepHigh) {
  // For a view of 0 to 100, content at -30 to 50 fits and with keepHigh moves by 50 to end at 100;
  // content at -150 to 50 is longer and also moves by 50, closing the gap at the high end.
  if (cHi - cLo <= vHi - vLo) return keepHigh ? vHi - cHi : vLo - cLo;
  if (cLo > vLo) return vLo - cLo;
  if (cHi < vHi) return vHi - cHi;
  return 0;
}

}  // namespace

const json::FieldList<ScrollRect>& ScrollRect::Fields() {
  static const json::FieldList<ScrollRect> fields =
      json::FieldList<ScrollRect>()
          .Add("content", &ScrollRect::content)
          .Add("viewport", &ScrollRect::viewport)
          .Add("horizontal", &ScrollRect::horizontal)
          .Add("vertical", &ScrollRect::vertical)
          .Add("inertia", &ScrollRect::inertia)
          .Add("decelerationRate", &ScrollRect::decelerationRate);
  return fields;
}

const RectTransform* ScrollRect::View() const {
  // The result can be null when neither exists, so GetBounds and PointerInView test it.
  return viewport ? viewport.Get() : GetComponent<RectTransform>();
}

bool ScrollRect::GetBounds(Bounds& b) const {
  const RectTransform* view = View();
  const RectTransform* c = content.Get();
  if (!view || !c) return false;
  b.view = view->GetRect();
  const Rect r = c->RectIn(b.view);
  const Vec2 at = c->PositionIn(b.view);
  b.content = {at.x + r.x, at.y + r.y, r.width, r.height};
  return true;
}

Vec2 ScrollRect::Correction(const Bounds& b) const {
  const Rect& v = b.view;
  const Rect& c = b.content;
  return {horizontal ? Fit(v.x, v.x + v.width, c.x, c.x + c.width, false) : 0,
          vertical ? Fit(v.y, v.y + v.height, c.y, c.y + c.height, true) : 0};
}

float ScrollRect::NormalizedPosition(Axis axis) const {
  Bounds b;
  if (!GetBounds(b)) return 0;
  if (axis == Axis::Horizontal) {
    const float room = b.content.width - b.view.width;
    return room <= 0 ? 0 : Clamp01((b.view.x - b.content.x) / room);
  }
  const float room = b.content.height - b.view.height;
  // With a view at 0 of height 100 and content of height 300, a low edge at -200 gives 200 / 200 =
  // 1, the top end.
  return room <= 0 ? 1 : Clamp01((b.view.y - b.content.y) / room);
}

void ScrollRect::SetNormalizedPosition(Axis axis, float position) {
  Bounds b;
  RectTransform* c = content.Get();
  if (!c || !GetBounds(b)) return;
  const float t = Clamp01(position);
  Vec2 at = c->AnchoredPosition();
  if (axis == Axis::Horizontal) {
    const float room = b.content.width - b.view.width;
    at.x += (b.view.x - t * std::max(room, 0.0f)) - b.content.x;
  } else {
    const float room = b.content.height - b.view.height;
    // The bracket is where the content's low edge has to be; its distance from the present edge is
    // added to the anchored position. A negative room counts as 0, which lines up the low edges
    // for any t.
    at.y += (b.view.y - t * std::max(room, 0.0f)) - b.content.y;
  }
  c->SetAnchoredPosition(at);
  velocity_ = {};
}

bool ScrollRect::PointerInView(Vec2 screen, Vec2& local) const {
  const RectTransform* view = View();
  return view && RectUtility::ScreenPointToLocalPointInRectangle(*view, screen, local);
}

void ScrollRect::OnPointerDown(const PointerEventData&) {
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  // From where the finger went down, so the content stays under it past the drag threshold.
  if (!content || !PointerInView(e.pressPosition, pointerStart_)) return;
  contentStart_ = content->AnchoredPosition();
  dragging_ = true;
  velocity_ = {};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  Vec2 local;
  RectTransform* c = content.Get();
  if (!dragging_ || !c || !PointerInView(e.position, local)) return;
  const Vec2 before = c->AnchoredPosition();
  // Measured from the start of the drag, not from the last event, so corrections at an end do not
  // add up and the content meets the pointer again on the way back.
  Vec2 at = contentStart_ + (local - pointerStart_);
  if (!horizontal) at.x = contentStart_.x;
  if (!vertical) at.y = contentStart_.y;
  c->SetAnchoredPosition(at);
  Bounds b;
  if (GetBounds(b)) c->SetAnchoredPosition(c->AnchoredPosition() + Correction(b));
  const float dt = Time::UnscaledDeltaTime();
  // Taken after the correction, so pushing against an end gives no speed. A move of 12 units in
  // 0.02 s gives 600 per second; a zero dt keeps the former velocity.
  if (dt > 0) velocity_ = (c->AnchoredPosition() - before) * (1 / dt);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
}

float ScrollRect::WheelOverView() const {
  const float steps = Input::WheelSteps();
  Vec2 local;
  if (steps == 0 || !PointerInView(Input::WheelPosition(), local) ||
      !View()->GetRect().Contains(local))
    return 0;
  // What is in front under the pointer must be this view's own, or what holds it (the panel
  // it sits on); a panel opened over it keeps the wheel.
  const Graphic* hit = EventSystem::Raycast(Input::WheelPosition());
  if (!hit) return steps;
  const Transform& here = GetTransform();
  const Transform& there = hit->GetTransform();
  return &there == &here || there.IsChildOf(here) || here.IsChildOf(there) ? steps : 0;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  Bounds b;
  if (!c || dragging_ || !GetBounds(b)) return;
  const float dt = Time::UnscaledDeltaTime();
  Vec2 at = c->AnchoredPosition();
  if (const float steps = WheelOverView(); steps != 0) {
    // A turn away from the player shows what lies above: the content moves down.
    if (vertical) at.y -= steps * kWheelStep;
    if (horizontal && !vertical) at.x += steps * kWheelStep;
    velocity_ = {};
  }
  if (inertia && velocity_.Length() > kStopSpeed) {
    at = at + velocity_ * dt;
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
  } else {
    velocity_ = {};
  }
  c->SetAnchoredPosition(at);
  GetBounds(b);
  const Vec2 d = Correction(b);
  if (d.x != 0) velocity_.x = 0;
  if (d.y != 0) velocity_.y = 0;
  if (d.x != 0 || d.y != 0) c->SetAnchoredPosition(c->AnchoredPosition() + d);
}

}  // namespace engine
