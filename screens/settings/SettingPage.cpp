#include "screens/settings/SettingPage.h"

#include <fmt/format.h>

#include <string>

#include "content/AudioManager.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"
#include "screens/menu/UserHead.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/startup/UserProtocolPanel.h"
#include "ui/UIExtension.h"

// REDSLICE_VERSION is the build's project version (screens/CMakeLists.txt), defined for this
// file alone so that a new version rebuilds one file.

const engine::json::FieldList<SettingPage>& SettingPage::Fields() {
  using P = SettingPage;
  static const auto fields =
      engine::json::FieldList<P>()
          .Inherit(ADPanelBase::Fields())
          .Add("m_UserHead", &P::m_UserHead)
          .Add("m_UserName", &P::m_UserName)
          .Add("m_UserID", &P::m_UserID)
          .Add("m_AudioToggle", &P::m_AudioToggle)
          .Add("m_AudioHandle", &P::m_AudioHandle)
          .Add("m_UserProtocolGotoButton", &P::m_UserProtocolGotoButton)
          .Add("m_PricacyProtocolGotoButton", &P::m_PricacyProtocolGotoButton)
          .Add("m_VersionLabel", &P::m_VersionLabel)
          .Add("m_DeleteAccountButton", &P::m_DeleteAccountButton)
          .Add("m_LogoutButton", &P::m_LogoutButton);
  return fields;
}

const char* SettingPage::AppVersion() {
  return REDSLICE_VERSION;
}

void SettingPage::OnInit() {
  if (engine::Text* label = m_VersionLabel.Get()) label->text = fmt::format("v{}", AppVersion());
  if (engine::Text* label = m_UserID.Get())
    label->text = fmt::format("ID:  {}", ConstValue::UserID);
  if (engine::Text* label = m_UserName.Get()) label->text = ConstValue::UserName;
  UserHead::Download(m_UserHead);
}

void SettingPage::AddListener() {
  if (engine::Toggle* toggle = m_AudioToggle.Get())
    UIExtension::AddListener(*toggle, EventAction<bool>(this, &SettingPage::OnAudioToggle));
  if (engine::Button* button = m_UserProtocolGotoButton.Get())
    UIExtension::AddListener(
        *button, EventAction<>(this, [this] { Internal_ShowProtocol(/*privacy=*/false); }));
  if (engine::Button* button = m_PricacyProtocolGotoButton.Get())
    UIExtension::AddListener(
        *button, EventAction<>(this, [this] { Internal_ShowProtocol(/*privacy=*/true); }));
  if (engine::Button* button = m_DeleteAccountButton.Get())
    UIExtension::AddListener(*button, EventAction<>([] { Internal_Prompt(Prompt_DeleteAccount); }));
  if (engine::Button* button = m_LogoutButton.Get())
    UIExtension::AddListener(*button, EventAction<>([] { Internal_Prompt(Prompt_Logout); }));
}

void SettingPage::OnOpen() {
  const bool on = DataManager::Instance().PlayerData().AudioSwitch;
  // The switch shows the saved state too, not only the knob: a switch left "on" under an "off"
  // knob looked on, and its first flip only turned it off again.
  if (engine::Toggle* toggle = m_AudioToggle.Get()) toggle->SetIsOnWithoutNotify(on);
  SetAudioSwitch(on, 0);
  ShowImageAD();
}

void SettingPage::OnClose() {
  HideImageAD();
}

void SettingPage::OnAudioToggle(bool isOn) {
  SetAudioSwitch(isOn, kSlideSeconds);
  AudioManager::Instance().SetAudioSwitch(isOn);
  // A setting is written as soon as the player changes it, not at the next save: a game
  // killed, or a page reloaded, right after the flip keeps it.
  DataManager::Instance().SaveData();
}

void SettingPage::SetAudioSwitch(bool isOn, float duration) {
  engine::RectTransform* handle = m_AudioHandle.Get();
  if (!handle) return;
  // A flip during a slide starts from where the knob is and ends on the last target.
  m_AudioHandleTween.Kill(false);
  const float x = isOn ? kHandleX : -kHandleX;
  if (duration <= 0) {
    handle->SetAnchoredPosition({x, handle->AnchoredPosition().y});
    return;
  }
  m_AudioHandleTween = engine::Tweens::To(
      engine::Ref<engine::RectTransform>(handle),
      [](engine::RectTransform& rect) { return rect.AnchoredPosition().x; },
      [](engine::RectTransform& rect, float value) {
        rect.SetAnchoredPosition({value, rect.AnchoredPosition().y});
      },
      x, duration);
}

// The texts ship with the game, so the page shows them rather than the agreement addresses.
void SettingPage::Internal_ShowProtocol(bool privacy) {
  HideImageAD();
  UserProtocolPanel::Open(privacy);
}

// The game can neither delete an account nor sign out: the prompt says how, and its confirm
// only closes it.
void SettingPage::Internal_Prompt(const char* name) {
  WarmPromptPanel::Command(
      name, WarmPromptPanel::EnterAction([](WarmPromptPanel& prompt) { prompt.Close(); }));
}
