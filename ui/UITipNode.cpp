/*
 * Runs one tip's life as a chain of tween callbacks: Show sets the text and starts the rise, the
 * end of the rise calls Hide, and Hide fades the group, then releases the object to the pool. The
 * callbacks hold a Ref and do nothing if it no longer resolves.
 */
#include "ui/UITipNode.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UITweens.h"

const engine::json::FieldList<UITipNode>& UITipNode::Fields() {
  static const auto fields = engine::json::FieldList<UITipNode>()
                                 .Add("m_Canvas", &UITipNode::m_Canvas)
                                 .Add("m_CanvasGroup", &UITipNode::m_CanvasGroup)
                                 .Add("m_GraphicRaycaster", &UITipNode::m_GraphicRaycaster)
                                 .Add("m_Rect", &UITipNode::m_Rect)
                                 .Add("m_Content", &UITipNode::m_Content)
                                 .Add("m_PropParent", &UITipNode::m_PropParent);
  return fields;
}

void UITipNode::Show(const std::string& content, float startY) {
  if (engine::Text* text = m_Content.Get()) {
    text->text = content;
    text->GetTransform().SetAsFirstSibling();
  }
  engine::RectTransform* rect = m_Rect.Get();
  // With no box there is no rise to call Hide later, so it is called here.
  if (!rect) {
    Hide();
    return;
  }
  rect->SetAnchoredPosition({0, startY});
  // The distance is always 400: from -100 it ends at 300, from -160 at 240.
  UITweens::AnchorPosY(*rect, startY + (kEndY - kStartY), kRiseSeconds)
      .OnComplete([self = engine::Ref<UITipNode>(this)] {
        if (UITipNode* tip = self.Get()) tip->Hide();
      });
}

void UITipNode::Hide() {
  const engine::Ref<UITipNode> self(this);
  auto release = [self] {
    UITipNode* tip = self.Get();
    if (!tip) return;
    Utils::Pool_Release(tip, &tip->Owner());
    // The fade left alpha at 0; a reused tip would otherwise be invisible.
    if (engine::CanvasGroup* group = tip->m_CanvasGroup.Get()) group->alpha = 1;
  };
  engine::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) {
    release();
    return;
  }
  UITweens::Fade(*group, 0, kFadeSeconds).OnComplete(release);
}
