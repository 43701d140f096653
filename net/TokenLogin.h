#pragma once
// The silent login with the user id kept from the last WeChat login; reply 7 carries the
// account. It moves neither the next WeChat login nor the kept id.
#include "net/ILogin.h"
#include "net/NetProtocol.h"

class TokenLogin : public ILogin {
 public:
  void Init(LoginData& data) override;
  void Login(EventAction<> callback) override;

  void OnReceive(NetProtocol::Protocol protocol,
                 NetProtocol::S2CMessage<NetProtocol::S2C_USER_MESSAGE> data);

 private:
  LoginData* m_LoginData = nullptr;
  EventAction<> m_LoginCallback;
};
