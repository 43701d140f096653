/*
 * Sizes a progress bar's fill from a value held between redraws; a new value is stored first and
 * then drawn from the stored copy.
 */
#include "ui/UISlider.h"

#include <algorithm>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

const engine::json::FieldList<UISlider>& UISlider::Fields() {
  static const auto fields = engine::json::FieldList<UISlider>()
                                 .Add("m_FillRect", &UISlider::m_FillRect)
                                 .Add("m_Rect", &UISlider::m_Rect)
                                 .Add("m_Value", &UISlider::m_Value);
  return fields;
}

void UISlider::SetValue(float value) {
  // Out-of-range input is pinned, not rejected: 1.3 is stored as 1.
  m_Value = std::clamp(value, 0.0f, 1.0f);
  RefreshView();
}

void UISlider::RefreshView() {
  engine::RectTransform* fill = m_FillRect.Get();
  engine::RectTransform* bar = m_Rect.Get();
  // With either rectangle unresolved nothing is drawn, but m_Value keeps its new value for a later
  // refresh.
  if (!fill || !bar) return;
  // A bar 200 wide at value 0.25 gets a fill 50 wide.
  fill->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, bar->Size().x * m_Value);
}
