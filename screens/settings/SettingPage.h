#pragma once
// The account and settings pop-up behind the main menu's avatar: avatar, nickname, user id and
// version (written once per run; the build's project version), the sound switch with its
// sliding knob (the saved switch sets the switch and places the knob on every open; a flip
// slides it and applies at once), the agreement and
// privacy texts, and delete account / log out, which only explain how (the game can do
// neither). A native image advertisement shows below the content while the page is open.
//
// Template ("Prefabs/UIPrefabs/SettingPage"): ADPanelBase's fields, "m_UserHead", "m_UserName",
// "m_UserID", "m_AudioToggle", "m_AudioHandle", "m_UserProtocolGotoButton",
// "m_PricacyProtocolGotoButton", "m_VersionLabel", "m_DeleteAccountButton", "m_LogoutButton".
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/rewards/ADPanelBase.h"

class SettingPage : public ADPanelBase {
 public:
  static constexpr float kHandleX = 47;  // the knob's anchored x when on; -47 off
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr const char* Prompt_DeleteAccount = "注销账号";
  static constexpr const char* Prompt_Logout = "退出登录";

  static const engine::json::FieldList<SettingPage>& Fields();
  // The application's version, as the settings page shows it after "v".
  static const char* AppVersion();

  void AddListener() override;
  void OnOpen() override;
  void OnClose() override;

  // The knob's place for isOn: at once with duration 0, else slid over duration.
  void SetAudioSwitch(bool isOn, float duration);

  engine::Toggle* AudioToggle() const { return m_AudioToggle.Get(); }
  engine::RectTransform* AudioHandle() const { return m_AudioHandle.Get(); }
  engine::Button* UserProtocolButton() const { return m_UserProtocolGotoButton.Get(); }
  engine::Button* PricacyProtocolButton() const { return m_PricacyProtocolGotoButton.Get(); }
  engine::Button* DeleteAccountButton() const { return m_DeleteAccountButton.Get(); }
  engine::Button* LogoutButton() const { return m_LogoutButton.Get(); }
  engine::Text* UserIDLabel() const { return m_UserID.Get(); }
  engine::Text* VersionLabel() const { return m_VersionLabel.Get(); }

 protected:
  void OnInit() override;

 private:
  void OnAudioToggle(bool isOn);
  void Internal_ShowProtocol(bool privacy);
  static void Internal_Prompt(const char* name);

  engine::Ref<engine::Image> m_UserHead;
  engine::Ref<engine::Text> m_UserName;
  engine::Ref<engine::Text> m_UserID;
  engine::Ref<engine::Toggle> m_AudioToggle;
  engine::Ref<engine::RectTransform> m_AudioHandle;
  engine::Ref<engine::Button> m_UserProtocolGotoButton;
  engine::Ref<engine::Button> m_PricacyProtocolGotoButton;
  engine::Ref<engine::Text> m_VersionLabel;
  engine::Ref<engine::Button> m_DeleteAccountButton;
  engine::Ref<engine::Button> m_LogoutButton;
  engine::Tween m_AudioHandleTween;
};
