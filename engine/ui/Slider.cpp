/*
 * Keeps a number within its range and mirrors it in the anchors of the fill and handle. Pointer
 * presses and drags go through FollowPointer, which turns a screen point into a fraction of the
 * area and passes it to SetNormalizedValue; that ends in Set, the one place that limits, stores,
 * shows and reports a value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/ui/RectUtility.h"

namespace engine {

const json::FieldList<Slider>& Slider::Fields() {
  static const json::FieldList<Slider> fields = json::FieldList<Slider>()
                                                    .Inherit(Selectable::Fields())
                                                    .Add("minValue", &Slider::minValue)
                                                    .Add("maxValue", &Slider::maxValue)
                                                    .Add("wholeNumbers", &Slider::wholeNumbers)
                                                    .Add("value", &Slider::value_)
                                                    .Add("direction", &Slider::direction)
                                                    .Add("fillRect", &Slider::fillRect)
                                                    .Add("handleRect", &Slider::handleRect);
  return fields;
}

float Slider::NormalizedValue() const {
  // Equal limits would divide by zero. A reversed range works: from 10 down to 0, a value of 7.5
  // gives -2.5 / -10 = 0.25.
  return maxValue == minValue ? 0 : Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::Awake() {
  Selectable::Awake();
  // The template field fills value_ directly, so it is brought into range here without telling
  // listeners. Set returns early when nothing changes, hence the separate ShowValue after it.
  Set(value_, false);
  ShowValue();
}

void Slider::Set(float value, bool notify) {
  float v = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // Listeners hear of real changes alone, so a drag within one whole number stays silent.
  if (v == value_) return;
  value_ = v;
  ShowValue();
  if (notify) onValueChanged.Invoke(v);
}

void Slider::ShowValue() {
  const float t = NormalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  auto along = [vertical](Vec2& v, float x) { (vertical ? v.y : v.x) = x; };
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
    along(fill->anchorMin, reversed ? 1 - t : 0);
    along(fill->anchorMax, reversed ? 1 : t);
  }
  if (RectTransform* handle = handleRect.Get()) {
    // Both anchors meet at one point along the axis; those across it keep their values.
    along(handle->anchorMin, reversed ? 1 - t : t);
    along(handle->anchorMax, reversed ? 1 - t : t);
  }
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  FollowPointer(e);
}

void Slider::FollowPointer(const PointerEventData& e) {
  if (!IsInteractable()) return;
  // The area the fill (or handle) moves in is its parent's rectangle.
  const RectTransform* moving = fillRect ? fillRect.Get() : handleRect.Get();
  const SceneObject* areaObject =
      moving && moving->Owner().Parent() ? moving->Owner().Parent() : &Owner();
  const RectTransform* area = areaObject->GetComponent<RectTransform>();
  Vec2 local;
  if (!area || !RectUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
  const Rect r = area->GetRect();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const float span = vertical ? r.height : r.width;
  if (span <= 0) return;
  // With an area from y = -50 and 200 high, a local y of 0 gives 0.25, or 0.75 from top to bottom.
  // Points outside the area go past 0 or 1 and are clamped in SetNormalizedValue.
  float t = vertical ? (local.y - r.y) / span : (local.x - r.x) / span;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
    t = 1 - t;
  SetNormalizedValue(t);
}

}  // namespace engine
