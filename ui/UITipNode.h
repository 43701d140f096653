#pragma once
// The component on the tip template: a one-line message that rises from below the centre of
// the screen and fades, then goes back to the pool.
// Template fields: "m_Canvas", "m_CanvasGroup", "m_GraphicRaycaster", "m_Rect" (the moving
// box), "m_Content" (its text), "m_PropParent".
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::json {
template <class>
class FieldList;
}

class UITipNode : public engine::Component {
 public:
  static constexpr float kStartY = -100;
  static constexpr float kEndY = 300;
  static constexpr float kRiseSeconds = 1.3f;
  static constexpr float kFadeSeconds = 0.3f;
  // Space kept between a tip and the one shown before it while both rise.
  static constexpr float kStackGap = 12;

  static const engine::json::FieldList<UITipNode>& Fields();

  // Rises from startY by kEndY - kStartY: a tip shown while another is still low starts below
  // it (UITip::Tip) and rises beside it, never over it.
  void Show(const std::string& content, float startY = kStartY);
  void Hide();

  engine::RectTransform* Rect() const { return m_Rect.Get(); }
  engine::CanvasGroup* Group() const { return m_CanvasGroup.Get(); }

 private:
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::GraphicRaycaster> m_GraphicRaycaster;
  engine::Ref<engine::RectTransform> m_Rect;
  engine::Ref<engine::Text> m_Content;
  engine::Ref<engine::RectTransform> m_PropParent;
};
