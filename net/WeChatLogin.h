#pragma once
// The WeChat login: an authorisation code from the platform layer and a fresh risk token go
// to the backend, whose reply 12 carries the account. The code is opaque to the game.
#include <string>

#include "net/ILogin.h"
#include "net/NetProtocol.h"

class WeChatLogin : public ILogin {
 public:
  void Init(LoginData& data) override;
  void Login(EventAction<> callback) override;

  void OnWechatLogin(std::string code);
  void OnReceiveMessage(NetProtocol::Protocol protocol,
                        NetProtocol::S2CMessage<NetProtocol::S2C_Login> data);

 private:
  void Internal_ReportAttribution(int64_t createTime) const;

  LoginData* m_LoginData = nullptr;
  EventAction<> m_LoginCallback;
};
