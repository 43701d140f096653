#pragma once
// A value between minValue and maxValue shown by a fill rectangle (anchored from the start
// edge to the value) and a handle (anchored at the value). Pressing or dragging on it sets
// the value from the pointer while interactable; onValueChanged reports every change.
// Template fields: Selectable's, "minValue", "maxValue", "wholeNumbers", "value", "direction"
// (0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom), "fillRect", "handleRect"
// (paths).
#include "engine/ui/Listeners.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public DragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Listeners<float> onValueChanged;

  static const json::FieldList<Slider>& Fields();

  float Value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // 0 at minValue, 1 at maxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override { FollowPointer(e); }
  void OnDrag(const PointerEventData& e) override { FollowPointer(e); }
  void OnEndDrag(const PointerEventData&) override {}

 private:
  void Set(float value, bool notify);
  void ShowValue();
  void FollowPointer(const PointerEventData& e);

  float value_ = 0;
};

}  // namespace engine
