#pragma once
// Login at start-up, driven by the loading page: a WeChat login on the first run and then
// once a week, a silent token login with the kept user id in between. Both apply the
// account of their reply to ConstValue and the save, then call the caller back once.
//
// A login that goes nowhere (an error reply, a transport failure, a reply without a usable
// account, or no answer within kAnswerTimeoutSeconds of wall-clock time) is reported through
// the failure callback, so the page can offer the way in again; a reply that still arrives
// later is applied as usual. A token login the backend refuses for its account makes the next
// login a WeChat login.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/EventAction.h"
#include "data/DataSingletion.h"
#include "engine/routine/Routine.h"
#include "net/ILogin.h"
#include "net/LoginData.h"
#include "net/LoginType.h"
#include "net/NetProtocol.h"

class LoginManager : public DataSingletion<LoginManager, LoginData> {
 public:
  static constexpr double kAnswerTimeoutSeconds = 15;

  // True on the first run and once the week since the last WeChat login is over.
  bool NeedWeChatLogin() const;
  void Login(LoginType loginType, EventAction<> callback);
  // WeChat when one is due, else token.
  void Login(EventAction<> callback);
  // The one login object of the kind, made on first use; null for the editor login outside
  // development builds (logged).
  ILogin* GetLogin(LoginType loginType);
  // Whether a login was started and has neither completed nor failed.
  bool Pending() const { return m_Pending; }
  // Called when the pending login fails, with a message for the player ("" when the
  // backend's own error message has been shown already).
  void SetFailedCallback(EventAction<std::string> onFailed) { m_OnFailed = std::move(onFailed); }

  LoginData& Record() { return *m_Data; }

 protected:
  void Init() override;
  const LoginData* CustomData() const override { return m_Data.get(); }

 private:
  void Internal_Completed();
  void Internal_Failed(const std::string& reason);
  void OnReceiveError(NetProtocol::Protocol protocol, NetProtocol::S2C_Error error);
  engine::Routine Async_Watch(uint64_t attempt);

  ILogin* m_CurrentLogin = nullptr;
  LoginType m_CurrentType = LoginType::Token;
  std::map<LoginType, std::unique_ptr<ILogin>> m_LoginMap;
  EventAction<std::string> m_OnFailed;
  bool m_Pending = false;
  uint64_t m_Attempt = 0;  // the watch of an earlier attempt ends quietly
};
