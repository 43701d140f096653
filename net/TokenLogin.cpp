/*
 * Logs in with a stored user id in steps: Login asks for a risk token, the token's callback sends
 * the request, and OnReceive applies the account from the reply and then runs the login callback.
 * Init has to run first, because the later steps read m_LoginData. The drop listener and a
 * rejected reply both end in onRefused and leave the login callback in place.
 */
#include "net/TokenLogin.h"

#include <utility>

#include "engine/log/Log.h"
#include "net/LogMask.h"
#include "net/LoginAccount.h"
#include "net/MessageManager.h"
#include "net/NetBridge.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"

namespace {
constexpr int64_t kTotalMoneyReport = 10000;  // gold above this is reported once ("_cust6")
}

void TokenLogin::Init(LoginData& data) {
  m_LoginData = &data;
  NetManager::Instance().AddListener<NetProtocol::S2CMessage<NetProtocol::S2C_USER_MESSAGE>>(
      NetProtocol::Protocol::USER_MESSAGE, {this, &TokenLogin::OnReceive});
  NetManager::Instance().AddDropListener(NetProtocol::Protocol::USER_MESSAGE,
                                         EventAction<>([this] { onRefused.Invoke(); }));
}

void TokenLogin::Login(EventAction<> callback) {
  m_LoginCallback = std::move(callback);
  engine::Log::Info("TokenLogin: logging in as {}", LogMask::Mask(m_LoginData->m_UserID));
  // The user id is read through m_LoginData when the token arrives, not when Login is called, so
  // the request carries whatever id is held at that moment.
  SDKManager::Instance().Rise([this](int32_t, std::string, std::string blackBox) {
    MessageManager::Instance().C2S_TokenLogin("Login", "Login_android_20211029", blackBox,
                                              m_LoginData->m_UserID);
  });
}

void TokenLogin::OnReceive(NetProtocol::Protocol,
                           NetProtocol::S2CMessage<NetProtocol::S2C_USER_MESSAGE> data) {
  const NetProtocol::S2C_USER_MESSAGE& d = data.data;
  if (!LoginAccount::Accept("TokenLogin", data)) {
    onRefused.Invoke();
    return;
  }
  LoginAccount::Apply(d);
  PlayerData& playerData = DataManager::Instance().PlayerData();
  // The comparison is strict: 10000 gold reports nothing, 10001 does. The flag in the player data
  // then keeps later logins from reporting again.
  if (ConstValue::Gold > kTotalMoneyReport && !playerData.IsGetTotalMoney) {
    SDKManager::Instance().KuaiShouEvent("_cust6");
    playerData.IsGetTotalMoney = true;
  }
  LoginAccount::ApplyServerTime(playerData, d.nowTime);
  engine::Log::Info("TokenLogin: logged in as {}", LogMask::Mask(d.uid));
  // Once per login: a repeated reply refreshes the account but must not start the game again.
  std::exchange(m_LoginCallback, {}).Invoke();
}
