#pragma once
// The request builders every screen uses to talk to the backend, the path of each protocol,
// and the handling of the backend's error replies. Builders read the identity
// (NetBridge::UserID / Channel) and the address at the moment of the call and send through
// NetManager; they return nothing, the replies arrive through NetManager listeners.
#include <cstdint>
#include <string>

#include "core/Singletion.h"
#include "net/NetProtocol.h"

class MessageManager : public Singletion<MessageManager> {
 public:
  // URL path of a protocol (relative to the backend base address).
  static std::string GetInterfaceName(NetProtocol::Protocol protocol);

  void C2S_BUBBLE_RED(const std::string& eventType, const std::string& eventID,
                      const std::string& blackBox, int64_t adId);
  void C2S_NewRedPacket_RED(const std::string& eventType, const std::string& eventID,
                            const std::string& blackBox);
  void C2S_BOTTOM_RED(const std::string& eventType, const std::string& eventID,
                      const std::string& blackBox);
  void C2S_FRUIT_SLICE(int32_t count);
  void C2S_OTHER_RED(const std::string& eventType, const std::string& eventID,
                     const std::string& blackBox, int64_t adId);
  void C2S_RETURN_MONEY(int32_t moneyID, int32_t type);
  void C2S_RETURN_MONEY_DATA();
  void C2S_WITHDRAW_DEPOSIT_MESSAGE();
  void C2S_SAVING_POT();
  void C2S_QI_PAO_MESSAGE();
  void C2S_NEWCOMER_PACKAGE();
  void C2S_Login(const std::string& eventType, const std::string& eventID,
                 const std::string& blackBox, const std::string& code);
  void C2S_TokenLogin(const std::string& eventType, const std::string& eventID,
                      const std::string& blackBox, int64_t uid);

  // Error reply (id 11): its message as a tip; code 501 ends the application.
  void OnReceiveError(NetProtocol::Protocol protocol, NetProtocol::S2C_Error error);
  void RegisterMessage() {}

 protected:
  void Init() override;
};
