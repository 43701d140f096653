#pragma once
// The user agreement or the privacy policy, scrollable, over everything else; closed by its
// close buttons. Opened by the loading page and the settings page on Layer_Panel_4.
//
// Template ("Prefabs/UIPrefabs/UserProtocolPanel"): CustomPanel's fields, "m_TitleLabel",
// "m_ContentLabel" (inside the ScrollRect's content, which fits the text's height),
// "m_ScrollContent" (that content; shown from its top on every Show).
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CustomPanel.h"

class UserProtocolPanel : public CustomPanel {
 public:
  static constexpr const char* Title_UserProtocol = "用户协议";
  static constexpr const char* Title_PricacyProtocol = "隐私政策";

  static const engine::json::FieldList<UserProtocolPanel>& Fields();

  // Opens the panel on Layer_Panel_4 with the agreement (privacy: false) or the privacy
  // policy (true). Null when the panel cannot be loaded.
  static UserProtocolPanel* Open(bool privacy);

  UserProtocolPanel* Show(const std::string& title, const std::string& content);

  void OpenTween() override { CustomOpenTween(TweenType::Scale); }
  void CloseTween() override { CustomCloseTween(TweenType::Scale); }

 private:
  engine::Ref<engine::Text> m_TitleLabel;
  engine::Ref<engine::Text> m_ContentLabel;
  engine::Ref<engine::RectTransform> m_ScrollContent;
};
