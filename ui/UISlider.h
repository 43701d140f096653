#pragma once
// A progress bar: a fill rectangle whose width is the bar's full width times the value.
// Template fields: "m_FillRect", "m_Rect" (the bar), "m_Value" (0..1).
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::json {
template <class>
class FieldList;
}

class UISlider : public engine::Component {
 public:
  static const engine::json::FieldList<UISlider>& Fields();

  engine::RectTransform* RectTransform() const { return m_Rect.Get(); }
  engine::RectTransform* FillRectTransform() const { return m_FillRect.Get(); }
  float Value() const { return m_Value; }
  // Clamped to [0, 1], then drawn.
  void SetValue(float value);
  // The fill's width (its anchors kept) = the bar's width × the value.
  void RefreshView();

  void Awake() override { RefreshView(); }

 private:
  engine::Ref<engine::RectTransform> m_FillRect;
  engine::Ref<engine::RectTransform> m_Rect;
  float m_Value = 0;
};
