#pragma once
// The loading page: starts the music, asks for the public address, then logs in silently by
// token, or waits for the player to tick the agreement box and tap the WeChat button. After
// the login it wakes the game's managers, preloads the red-packet panel and hands over to the
// introduction video (a player still in the guide) or the main menu.
//
// A login that fails (an error reply, no connection, no answer in time) shows a tip and makes
// the login button usable again; tapping it retries the login that is due. The hand-over
// runs once, however many login replies arrive.
//
// Template ("Prefabs/UIPrefabs/LoadingPage"): CustomPanel's fields, "m_LoginButton",
// "m_ProtocolToggle", "m_UserProtocolButton", "m_PricacyProtocolButton", "m_StatusLabel"
// (what the page is doing, under the bar).
#include <string>
#include <vector>

#include "core/EventAction.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/CustomPanel.h"

class LoadingPage : public CustomPanel {
 public:
  static constexpr const char* Audio_BGM = "BGM1-2";
  static constexpr const char* Tip_ReadProtocol = "请先阅读用户协议";
  // Preloaded by class name: the panel's class comes with the reward screens.
  static constexpr const char* Panel_RedPacket = "RedPacketPanel";

  static const engine::json::FieldList<LoadingPage>& Fields();

  // Managers that InitGame wakes besides the data, SDK and ad managers (the launcher's wiring
  // puts the task manager here).
  static inline std::vector<EventAction<>> InitGameSteps;

  engine::Button* LoginButton() const { return m_LoginButton.Get(); }
  engine::Toggle* ProtocolToggle() const { return m_ProtocolToggle.Get(); }
  engine::Button* UserProtocolButton() const { return m_UserProtocolButton.Get(); }
  engine::Button* PricacyProtocolButton() const { return m_PricacyProtocolButton.Get(); }
  // Whether the login has completed and the page has handed over.
  bool LoggedIn() const { return m_LoggedIn; }

  void AddListener() override;
  void OnOpen() override;

  // True when a WeChat login is needed, so deliberately true when it did NOT log in (the
  // caller wakes the login button on true); otherwise starts the token login, returns false.
  bool AutoLogin();
  void OnLoginClick();
  void OnLogin();

 private:
  engine::Routine AsyncInit();
  void InitGame();
  void Internal_OnAddress(std::string address);
  void Internal_OnLoginFailed(std::string reason);
  void Internal_SetLoginUsable(bool usable);
  void Internal_Status(const char* text);

  engine::Ref<engine::Button> m_LoginButton;
  engine::Ref<engine::Toggle> m_ProtocolToggle;
  engine::Ref<engine::Button> m_UserProtocolButton;
  engine::Ref<engine::Button> m_PricacyProtocolButton;
  engine::Ref<engine::Text> m_StatusLabel;
  bool m_LoggedIn = false;
};
