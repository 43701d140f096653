/*
 * Shows one of two long texts in a single scrollable panel. Open picks the title and text by its
 * flag and passes them to Show, which fills the labels and puts the scroll back at the top.
 */
#include "screens/startup/UserProtocolPanel.h"

#include "data/UserProtocolConfig.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

const engine::json::FieldList<UserProtocolPanel>& UserProtocolPanel::Fields() {
  using P = UserProtocolPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_TitleLabel", &P::m_TitleLabel)
                                 .Add("m_ContentLabel", &P::m_ContentLabel)
                                 .Add("m_ScrollContent", &P::m_ScrollContent);
  return fields;
}

UserProtocolPanel* UserProtocolPanel::Open(bool privacy) {
  // A null panel ends here, before Show would be called on it.
  auto* panel = UIManager::Instance().OpenPanel<UserProtocolPanel>(UILayer::Layer_Panel_4);
  if (!panel) return nullptr;
  return privacy ? panel->Show(Title_PricacyProtocol, UserProtocolConfig::PricacyProtocol())
                 : panel->Show(Title_UserProtocol, UserProtocolConfig::UserProtocol());
}

UserProtocolPanel* UserProtocolPanel::Show(const std::string& title, const std::string& content) {
  // Each label is optional: one the template leaves unset is skipped and the rest is still filled.
  if (engine::Text* label = m_TitleLabel.Get()) label->text = title;
  if (engine::Text* label = m_ContentLabel.Get()) label->text = content;
  // A text read earlier must not open half-way down.
  if (engine::RectTransform* scroll = m_ScrollContent.Get())
    scroll->SetAnchoredPosition({scroll->AnchoredPosition().x, 0});
  // Returned so that Open can hand Show's result straight to its caller.
  return this;
}
