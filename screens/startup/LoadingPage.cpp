/*
 * Takes the player from start-up through login into the game. Opening the page starts a routine
 * that requests the public address; the reply either starts a token login or enables the login
 * button. Both ways of logging in end in OnLogin, which sets up the managers, opens the next
 * screen and closes this page. Failures arrive through the callback set in OnOpen and give the
 * button back. The flag m_LoggedIn makes the first success final.
 */
#include "screens/startup/LoadingPage.h"

#include <string>

#include "content/AudioManager.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/routine/Routines.h"
#include "engine/routine/Wait.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateRefs.h"
#include "net/IPUtils.h"
#include "net/LogMask.h"
#include "net/LoginManager.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADManager.h"
#include "screens/startup/StartFlow.h"
#include "screens/startup/UserProtocolPanel.h"
#include "screens/startup/VideoPage.h"
#include "ui/UIExtension.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"

const engine::json::FieldList<LoadingPage>& LoadingPage::Fields() {
  using P = LoadingPage;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_LoginButton", &P::m_LoginButton)
                                 .Add("m_ProtocolToggle", &P::m_ProtocolToggle)
                                 .Add("m_UserProtocolButton", &P::m_UserProtocolButton)
                                 .Add("m_PricacyProtocolButton", &P::m_PricacyProtocolButton)
                                 .Add("m_StatusLabel", &P::m_StatusLabel);
  return fields;
}

void LoadingPage::AddListener() {
  if (engine::Button* login = m_LoginButton.Get())
    UIExtension::AddListener(*login, EventAction<>(this, &LoadingPage::OnLoginClick));
  // The two texts open without the click sound.
  if (engine::Button* user = m_UserProtocolButton.Get())
    user->onClick.AddListener([] { UserProtocolPanel::Open(false); });
  if (engine::Button* privacy = m_PricacyProtocolButton.Get())
    privacy->onClick.AddListener([] { UserProtocolPanel::Open(true); });
}

void LoadingPage::OnOpen() {
  // Set before the routine starts, so that even the first automatic login has somewhere to report
  // a failure.
  LoginManager::Instance().SetFailedCallback(
      EventAction<std::string>(this, &LoadingPage::Internal_OnLoginFailed));
  engine::Routines::Start(*this, AsyncInit(), "AsyncInit");
}

engine::Routine LoadingPage::AsyncInit() {
  co_await engine::Wait::EndOfFrame();
  // The button stays off while the address request and a token login run, so a tap cannot start a
  // second login beside them.
  Internal_SetLoginUsable(false);
  Internal_Status("正在连接服务器…");
  AudioManager::Instance().PlayBGM(Audio_BGM);
  IPUtils::RequestAddress(EventAction<std::string>(this, &LoadingPage::Internal_OnAddress));
}

void LoadingPage::Internal_OnAddress(std::string address) {
  // An empty address is only logged as unknown; the login goes on without it. A known one is
  // masked before it reaches the log.
  engine::Log::Info("LoadingPage: public address {}",
                    address.empty() ? "unknown" : LogMask::Mask(address));
  // True means no login was started, so the player has to act.
  if (AutoLogin()) {
    Internal_SetLoginUsable(true);
    Internal_Status("请阅读并同意用户协议后登录");
  }
}

bool LoadingPage::AutoLogin() {
  LoginManager& login = LoginManager::Instance();
  if (login.NeedWeChatLogin()) return true;
  Internal_Status("正在登录…");
  login.Login(LoginType::Token, EventAction<>(this, &LoadingPage::OnLogin));
  return false;
}

void LoadingPage::OnLoginClick() {
  engine::Toggle* toggle = m_ProtocolToggle.Get();
  // A missing toggle counts as unticked: without proof of consent no login starts.
  if (!toggle || !toggle->IsOn()) {
    UITip::Tip(Tip_ReadProtocol);
    return;
  }
  // One login at a time: the button comes back if this one fails.
  Internal_SetLoginUsable(false);
  Internal_Status("正在登录…");
  LoginManager& login = LoginManager::Instance();
  // Decided at each tap, so a retry follows the current state: a token login that merely failed is
  // tried again by token, while a refused account goes to WeChat.
  login.Login(login.NeedWeChatLogin() ? LoginType::WeChat : LoginType::Token,
              EventAction<>(this, &LoadingPage::OnLogin));
}

void LoadingPage::OnLogin() {
  // A second login reply (or a late one after a retry) must not start a second game.
  if (m_LoggedIn) return;
  // Set before any of the work below, so a reply arriving during it is already turned away.
  m_LoggedIn = true;
  SDKManager::Instance().OnLogin(std::to_string(ConstValue::UserID));
  // Must come before the next screen opens, since the managers and the extra steps are set up
  // here.
  InitGame();
  if (DataManager::Instance().PlayerData().IsGuide)
    UIManager::Instance().OpenPanel<VideoPage>(UILayer::Layer_Page_1);
  else
    OpenMainMenu();
  Close();
}

void LoadingPage::InitGame() {
  // The results are unused: calling Instance is what wakes each manager. The added steps run after
  // these three, in the order they were put in the list, and may rely on them.
  DataManager::Instance();
  SDKManager::Instance();
  ADManager::Instance();
  for (const EventAction<>& step : InitGameSteps) step.Invoke();
  NetManager::Instance().ActiveDebug(false);
  // The class is looked up by name first, so a build without that panel logs a line instead of
  // trying to load it.
  if (engine::ComponentRegistry::Find(Panel_RedPacket))
    UIManager::Instance().PreLoad(Panel_RedPacket);
  else
    engine::Log::Info("LoadingPage: {} is not in this build; nothing to preload", Panel_RedPacket);
}

void LoadingPage::Internal_OnLoginFailed(std::string reason) {
  // A failure that arrives after a successful login is dropped, or it would show an error over a
  // game that is already starting.
  if (m_LoggedIn) return;
  // An empty reason gives no tip, but the button and the status line are still updated.
  if (!reason.empty()) UITip::Tip(reason);
  Internal_SetLoginUsable(true);
  // A refused account makes the button a WeChat login, which needs the agreement ticked.
  Internal_Status(LoginManager::Instance().NeedWeChatLogin() ? "请阅读并同意用户协议后登录"
                                                             : "登录失败，请点击按钮重试");
}

void LoadingPage::Internal_SetLoginUsable(bool usable) {
  if (engine::Button* login = m_LoginButton.Get()) login->interactable = usable;
}

void LoadingPage::Internal_Status(const char* text) {
  if (engine::Text* label = m_StatusLabel.Get()) label->text = text;
}
