/*
 * Places the native image advertisement by the panel's anchor and shows or hides it through
 * ADManager. OnInit measures the margin ahead of the first showing, and ShowImageAD reuses the
 * stored value.
 */
#include "screens/rewards/ADPanelBase.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "rewards/ads/ADManager.h"
#include "ui/UIExtension.h"

const engine::json::FieldList<ADPanelBase>& ADPanelBase::Fields() {
  static const auto fields = engine::json::FieldList<ADPanelBase>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_ImageADPoint", &ADPanelBase::m_ImageADPoint);
  return fields;
}

void ADPanelBase::OnInit() {
  CustomPanel::OnInit();
  ImageTopMargin();
}

// Screen points run downwards from the top edge, so the anchor's y is the margin itself.
int32_t ADPanelBase::ImageTopMargin() {
  // Zero or less counts as not measured: without an anchor the field stays -1 and the next call
  // tries again. The cast drops fractions, so 312.7 becomes 312.
  if (m_ImageTopMargin <= 0) {
    if (engine::RectTransform* point = m_ImageADPoint.Get())
      m_ImageTopMargin = static_cast<int32_t>(UIExtension::ToScreenPoint(point->GetTransform()).y);
  }
  return m_ImageTopMargin;
}

ADPanelBase& ADPanelBase::ShowImageAD() {
  ADManager::Instance().ShowImageAD(ImageTopMargin(), 0);
  return *this;
}

ADPanelBase& ADPanelBase::HideImageAD() {
  ADManager::Instance().HideImageAD();
  return *this;
}
