/*
 * Caches the component's rectangle on first use, searching again while none is found.
 */
#include "ui/UIBase.h"

engine::RectTransform* UIBase::RectTransform() {
  if (!m_Rect) m_Rect = GetComponent<engine::RectTransform>();
  return m_Rect.Get();
}
