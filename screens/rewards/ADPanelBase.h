#pragma once
// A panel with a native image advertisement under its content: the banner's top edge is the
// anchor "m_ImageADPoint" of the template, measured once on the first load while the layout
// is fresh.
//
// Template fields: CustomPanel's, "m_ImageADPoint".
#include <cstdint>

#include "ui/CustomPanel.h"

class ADPanelBase : public CustomPanel {
 public:
  static const engine::json::FieldList<ADPanelBase>& Fields();

  // Screen pixels from the top of the screen down to the anchor; a stored positive value is
  // never measured again.
  virtual int32_t ImageTopMargin();
  virtual ADPanelBase& ShowImageAD();
  virtual ADPanelBase& HideImageAD();

 protected:
  void OnInit() override;

  engine::Ref<engine::RectTransform> m_ImageADPoint;
  int32_t m_ImageTopMargin = -1;
};
