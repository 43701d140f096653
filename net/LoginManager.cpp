#include "net/LoginManager.h"

#include <fmt/format.h>

#include <functional>
#include <utility>

#include "core/LoopManager.h"
#include "core/TimeUtils.h"
#include "data/DataManager.h"
#include "engine/log/Log.h"
#include "engine/routine/Wait.h"
#include "net/NetManager.h"
#include "net/TokenLogin.h"
#include "net/WeChatLogin.h"
#ifdef REDSLICE_EDITOR_LOGIN
#include "net/EditorLogin.h"
#endif

namespace {

constexpr const char* kNoAnswer = "登录超时，请检查网络后重试";
constexpr const char* kNoConnection = "网络连接失败，请检查网络后重试";
// The backend's refusals of a token login that no retry can mend.
constexpr int32_t kUnknownAccount = 404;
constexpr int32_t kNoDevice = 403;

using LoginFactory = std::function<std::unique_ptr<ILogin>()>;

template <class T>
std::pair<const std::string, LoginFactory> Entry(const char* name) {
  return {name, [] { return std::make_unique<T>(); }};
}

// The login classes by the name "<kind>Login". The editor login is only built into
// development builds: a shipped game must never log in as a fixed identity.
const std::map<std::string, LoginFactory>& Registry() {
  static const std::map<std::string, LoginFactory> registry{
      Entry<WeChatLogin>("WeChatLogin"),
      Entry<TokenLogin>("TokenLogin"),
#ifdef REDSLICE_EDITOR_LOGIN
      Entry<EditorLogin>("EditorLogin"),
#endif
  };
  return registry;
}

}  // namespace

std::string_view LoginTypeName(LoginType loginType) {
  switch (loginType) {
    case LoginType::Editor:
      return "Editor";
    case LoginType::WeChat:
      return "WeChat";
    case LoginType::Token:
      return "Token";
  }
  return "Unknown";
}

void LoginManager::Init() {
  DataSingletion::Init();
  if (!m_Data) {
    // A record that could not be read has been logged by the base: a WeChat login is due.
    m_Data = std::make_unique<LoginData>();
  }
  NetManager& net = NetManager::Instance();
  net.AddListener<NetProtocol::S2C_Error>(NetProtocol::Protocol::THROW_EXCEPTION,
                                          {this, &LoginManager::OnReceiveError});
  net.onError = EventAction<>([this] {
    if (m_Pending) Internal_Failed(kNoConnection);
  });
}

// Both sides are instants. The stored value is a local midnight; comparing it with the UTC
// clock reading of now would move the weekly login by the zone offset.
bool LoginManager::NeedWeChatLogin() const {
  if (m_Data->m_NextLoginTime == -1) return true;
  const DateTime next = TimeUtils::ConvertTime(m_Data->m_NextLoginTime);
  engine::Log::Error("下一次登录时间检测：{:04}:{:02}:{:02}", next.Year, next.Month, next.Day);
  return TimeUtils::NowMilliseconds() >= m_Data->m_NextLoginTime;
}

ILogin* LoginManager::GetLogin(LoginType loginType) {
  if (auto found = m_LoginMap.find(loginType); found != m_LoginMap.end())
    return found->second.get();
  const std::string name = fmt::format("{}Login", LoginTypeName(loginType));
  auto factory = Registry().find(name);
  if (factory == Registry().end()) {
    engine::Log::Error("LoginManager: {} is not built into this game (development builds only)",
                       name);
    return nullptr;
  }
  std::unique_ptr<ILogin> login = factory->second();
  login->Init(*m_Data);
  // The drop has shown the reply's message already.
  login->onRefused = EventAction<>([this, kind = loginType] {
    if (m_Pending && m_CurrentType == kind) Internal_Failed("");
  });
  return m_LoginMap.emplace(loginType, std::move(login)).first->second.get();
}

void LoginManager::Login(LoginType loginType, EventAction<> callback) {
  ILogin* login = GetLogin(loginType);
  if (!login) return;
  m_CurrentLogin = login;
  m_CurrentType = loginType;
  m_Pending = true;
  const uint64_t attempt = ++m_Attempt;
  m_CurrentLogin->Login(EventAction<>([this, callback] {
    Internal_Completed();
    // The account is written as soon as it is in: a page reloaded or a game killed right
    // after the login keeps it and logs in by token, instead of asking for WeChat again.
    DataManager::Instance().SaveData();
    callback.Invoke();
  }));
  // A login that completed at once (the editor login) has nothing to wait for.
  if (m_Pending && attempt == m_Attempt) LoopManager::Instance().StartRoutine(Async_Watch(attempt));
}

void LoginManager::Login(EventAction<> callback) {
  Login(NeedWeChatLogin() ? LoginType::WeChat : LoginType::Token, std::move(callback));
}

void LoginManager::Internal_Completed() {
  m_Pending = false;
  ++m_Attempt;
}

void LoginManager::Internal_Failed(const std::string& reason) {
  m_Pending = false;
  ++m_Attempt;
  engine::Log::Warning("LoginManager: the login failed{}", reason.empty() ? "" : ": " + reason);
  m_OnFailed.Invoke(reason);
}

// The error reply's message is shown as a tip by the message manager already. A token login
// refused because the backend knows no such account (404) or no device for it (403) can never
// succeed: the kept account is stale, so the way in is a WeChat login, now and on later runs.
void LoginManager::OnReceiveError(NetProtocol::Protocol, NetProtocol::S2C_Error error) {
  if (!m_Pending) return;
  if (m_CurrentType == LoginType::Token &&
      (error.code == kUnknownAccount || error.code == kNoDevice)) {
    engine::Log::Warning(
        "LoginManager: the backend refused the kept account ({}); a WeChat "
        "login is due",
        error.code);
    m_Data->m_NextLoginTime = -1;
  }
  Internal_Failed("");
}

engine::Routine LoginManager::Async_Watch(uint64_t attempt) {
  co_await engine::Wait::WallSeconds(kAnswerTimeoutSeconds);
  if (m_Pending && attempt == m_Attempt) Internal_Failed(kNoAnswer);
}
