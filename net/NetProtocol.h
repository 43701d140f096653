#pragma once
// The wire format between the game and its backend: protocol ids, the request records the
// game sends, the reply records it reads and the two envelopes. Member names are the JSON
// names; members are written in declaration order. Money is in 1/10000 yuan (the withdraw
// record's `money` is in yuan), times in milliseconds since 1970.
//
// Write/Read are defined in NetProtocol.cpp for every record here (and every S2CMessage the
// game subscribes to), which keeps the JSON library out of this header.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/WireProtocol.h"
#include "engine/json/JsonFwd.h"

namespace engine::json {
template <class Record>
class FieldList;
}

class NetProtocol {
 public:
  // The ids, shared with the backend (backend/WireProtocol.h).
  using Protocol = wire::Protocol;

  // ---- envelopes ----

  // Envelope of NetManager::Send(mid, message); the game sends its records bare.
  template <class T>
  struct C2SMessage {
    uint32_t mid = 0;
    T message{};
  };
  // The `message` of every reply except THROW_EXCEPTION.
  template <class T>
  struct S2CMessage {
    int32_t code = 0;
    std::string msg;
    T data{};
    static const engine::json::FieldList<S2CMessage>& Fields();
  };

  // ---- requests ----

  struct C2S_RedPacket {  // ids 1 (type 1) and 4 (type 4)
    int64_t uid = 0;
    uint8_t type = 0;
    int64_t adId = 0;
    std::string channel, eventId, eventType, blackBox, ipAddress, appName;
    static const engine::json::FieldList<C2S_RedPacket>& Fields();
  };
  struct C2S_NewComerRedPacket {  // id 1, type 5
    int64_t uid = 0;
    uint8_t type = 0;
    std::string channel, eventId, eventType, blackBox, ipAddress, appName;
    static const engine::json::FieldList<C2S_NewComerRedPacket>& Fields();
  };
  struct C2S_BottomRedPacket {  // id 2, type 2
    int64_t uid = 0;
    uint8_t type = 0;
    std::string channel, eventId, eventType, blackBox, ipAddress, appName;
    static const engine::json::FieldList<C2S_BottomRedPacket>& Fields();
  };
  struct C2S_Quorvane {  // id 3: the level's sliced red-packet amount
    int64_t uid = 0;
    int64_t redPacket = 0;
    int64_t adId = 0;
    uint8_t type = 0;
    std::string channel;
    static const engine::json::FieldList<C2S_Quorvane>& Fields();
  };
  struct C2S_Login {  // id 12; `code` is the WeChat authorisation code
    std::string code, channel, eventId, eventType, blackBox, ipAddress, appId, appName;
    static const engine::json::FieldList<C2S_Login>& Fields();
  };
  struct C2S_USER_MESSAGE {  // id 7, token login
    int64_t uid = 0;
    std::string eventId, eventType, blackBox, ipAddress;
    static const engine::json::FieldList<C2S_USER_MESSAGE>& Fields();
  };
  struct C2S_RETURN_MONEY {  // id 9
    int64_t uid = 0;
    int32_t returnMoneyId = 0;
    int32_t type = 0;
    std::string channel, appId;
    static const engine::json::FieldList<C2S_RETURN_MONEY>& Fields();
  };
  struct C2S_NEWCOMER_PACKAGE {  // id 6
    int64_t uid = 0;
    std::string channel;
    static const engine::json::FieldList<C2S_NEWCOMER_PACKAGE>& Fields();
  };
  // Ids 14, 8, 5 and 15 carry the user id alone.
  struct C2S_UserOnly {
    int64_t uid = 0;
    static const engine::json::FieldList<C2S_UserOnly>& Fields();
  };
  struct C2S_RETURN_MONEY_DATA : C2S_UserOnly {};
  struct C2S_WITHDRAW_DEPOSIT_MESSAGE : C2S_UserOnly {};
  struct C2S_SAVING_POT : C2S_UserOnly {};
  struct C2S_QI_PAO_MESSAGE : C2S_UserOnly {};
  struct C2S_YI_DUN_CHECK {  // declared; nothing sends it
    std::string eventId, eventType, blackBox, ipAddress;
    int64_t uid = 0;
    static const engine::json::FieldList<C2S_YI_DUN_CHECK>& Fields();
  };
  // The public-address lookup's reply (not a backend record).
  struct IPAddress {
    std::string cip, cid, cname;
    static const engine::json::FieldList<IPAddress>& Fields();
  };

  // ---- replies (the `data` of S2CMessage) ----

  struct S2C_RedPacket {  // replies 1–4; balances are new totals
    int64_t addRedPacket = 0, addGoldIngot = 0, savePotRed = 0, savePotGold = 0, date = 0;
    // Bubbles left today; a reply without it (or with null) says nothing about them.
    std::optional<int32_t> qiPaoCount;
    static const engine::json::FieldList<S2C_RedPacket>& Fields();
  };
  struct S2C_Login {  // reply 12
    int64_t uid = 0;
    std::string nickName, avatarUrl;
    int64_t redPacket = 0, goldIngot = 0, savePotRed = 0, savePotGold = 0;
    int32_t returnMoney = 0;
    bool status = false;
    std::string wxOpenid;
    int64_t createTime = 0, nowTime = 0;
    int32_t qiPaoCount = 0;
    bool newcomerPackageStatus = false;
    static const engine::json::FieldList<S2C_Login>& Fields();
  };
  struct S2C_USER_MESSAGE {  // reply 7
    int64_t uid = 0;
    std::string nickName, avatarUrl;
    bool returnMoneyStatus = false;
    int64_t redPacket = 0, goldIngot = 0, savePotRed = 0, savePotGold = 0, createTime = 0;
    bool savePotStatus = false;
    int32_t qiPaoCount = 0;
    int64_t nowTime = 0;
    bool newcomerPackageStatus = false;
    static const engine::json::FieldList<S2C_USER_MESSAGE>& Fields();
  };
  struct S2C_RETURN_MONEY {  // reply 9
    int64_t redPacket = 0, goldIngot = 0;
    int32_t savePotRed = 0, savePotGold = 0;
    bool returnMoneyStatus = false;
    static const engine::json::FieldList<S2C_RETURN_MONEY>& Fields();
  };
  struct S2C_RETURN_MONEY_DATA {  // reply 14: withdrawals left today per option
    int32_t goldTwo = 0, redOne = 0, goldFour = 0, goldThree = 0;
    static const engine::json::FieldList<S2C_RETURN_MONEY_DATA>& Fields();
  };
  struct S2C_WITHDRAW_DEPOSIT_MESSAGE {  // one row of reply 8
    float money = 0;                     // yuan
    bool status = false;
    int64_t createTime = 0;
    static const engine::json::FieldList<S2C_WITHDRAW_DEPOSIT_MESSAGE>& Fields();
  };
  struct S2C_SAVING_POT {  // reply 5
    int64_t uid = 0;
    bool returnMoneyStatus = false;
    int64_t redPacket = 0, goldIngot = 0, savePotRed = 0, savePotGold = 0;
    static const engine::json::FieldList<S2C_SAVING_POT>& Fields();
  };
  struct S2C_NEWCOMER_PACKAGE {  // reply 6
    int64_t uid = 0;
    bool returnMoneyStatus = false;
    int64_t redPacket = 0, goldIngot = 0;
    bool savePotStatus = false;
    static const engine::json::FieldList<S2C_NEWCOMER_PACKAGE>& Fields();
  };
  struct S2C_QI_PAO_MESSAGE {  // reply 15, not subscribed
    static const engine::json::FieldList<S2C_QI_PAO_MESSAGE>& Fields();
  };
  struct S2C_Error {  // reply 11, not wrapped
    int32_t code = 0;
    std::string msg;
    static const engine::json::FieldList<S2C_Error>& Fields();
  };

  // ---- reading and writing ----

  // Compact JSON object of the record's members, in order.
  template <class T>
  static std::string Write(const T& record);
  template <class T>
  static std::string Write(const C2SMessage<T>& envelope) {
    return Envelope(envelope.mid, Write(envelope.message));
  }
  // Fills `record` from a JSON object; false with `error` set when a member has the wrong
  // shape or `json` is no object (missing members keep their defaults).
  template <class T>
  static bool Read(const engine::json::Json& json, T& record, std::string* error = nullptr);

 private:
  static std::string Envelope(uint32_t mid, const std::string& message);
};

// True for the S2CMessage records (replies whose `data` carries what was granted).
template <class T>
inline constexpr bool IsS2CMessage = false;
template <class T>
inline constexpr bool IsS2CMessage<NetProtocol::S2CMessage<T>> = true;

// The members a reply's `data` must carry to be applied at all. The red-packet replies carry
// new totals: one without them would read as zero balances and wipe the player's cash.
template <class T>
struct RequiredData {
  static constexpr std::array<const char*, 0> members{};
};
template <>
struct RequiredData<NetProtocol::S2CMessage<NetProtocol::S2C_RedPacket>> {
  static constexpr std::array<const char*, 4> members{"addRedPacket", "addGoldIngot", "savePotRed",
                                                      "savePotGold"};
};
