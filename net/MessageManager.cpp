#include "net/MessageManager.h"

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "net/IPUtils.h"
#include "net/NetBridge.h"
#include "net/NetManager.h"

using NP = NetProtocol;
using Protocol = NP::Protocol;

namespace {

constexpr const char* kAppName = "tvbrx_and";

std::string IPv4() {
  return IPUtils::LocalAddress(engine::web::AddressFamily::IPv4);
}

// The members of the risk-checked requests: event, risk token and the address of the moment.
template <class R>
void FillEvent(R& r, const std::string& eventType, const std::string& eventID,
               const std::string& blackBox) {
  // Works for any record with these four members; one that lacks a member fails to compile. The
  // event type and event id are both strings, so the compiler does not notice when a caller swaps
  // them.
  r.eventId = eventID;
  r.eventType = eventType;
  r.blackBox = blackBox;
  r.ipAddress = IPv4();
}

// The members the red-packet requests share, filled from the identity of the moment.
template <class R>
R RedPacket(uint8_t type, const std::string& eventType, const std::string& eventID,
            const std::string& blackBox) {
  R r;
  r.uid = NetBridge::UserID();
  // The type separates requests that share a URL path: 1, 5, 2 and 4 come from the callers below,
  // while C2S_FRUIT_SLICE sets 3 itself. An adId is not filled here, so callers that have one add
  // it to the returned record.
  r.type = type;
  r.channel = NetBridge::Channel();
  FillEvent(r, eventType, eventID, blackBox);
  r.appName = kAppName;
  return r;
}

// R cannot be deduced from the arguments, so the caller names it and must pair it with the
// matching protocol by hand.
template <class R>
void SendUserOnly(Protocol protocol) {
  R r;
  r.uid = NetBridge::UserID();
  NetManager::Instance().Send(protocol, r);
}

}  // namespace

void MessageManager::Init() {
  NetManager::Instance().AddListener<NP::S2C_Error>(Protocol::THROW_EXCEPTION,
                                                    {this, &MessageManager::OnReceiveError});
  // The balances are not stored here from the refresh events: Wallet (data/) is their one
  // writer and raises those events after it has written them.
}

std::string MessageManager::GetInterfaceName(Protocol protocol) {
  return std::string(wire::PathOf(protocol));
}

void MessageManager::C2S_BUBBLE_RED(const std::string& eventType, const std::string& eventID,
                                    const std::string& blackBox, int64_t adId) {
  auto r = RedPacket<NP::C2S_RedPacket>(1, eventType, eventID, blackBox);
  r.adId = adId;
  NetManager::Instance().Send(Protocol::BUBBLE_RED, r);
}

void MessageManager::C2S_NewRedPacket_RED(const std::string& eventType, const std::string& eventID,
                                          const std::string& blackBox) {
  // Goes out under the bubble's protocol and therefore to the same path; type 5 instead of 1 marks
  // it as the newcomer packet.
  NetManager::Instance().Send(
      Protocol::BUBBLE_RED, RedPacket<NP::C2S_NewComerRedPacket>(5, eventType, eventID, blackBox));
}

void MessageManager::C2S_BOTTOM_RED(const std::string& eventType, const std::string& eventID,
                                    const std::string& blackBox) {
  NetManager::Instance().Send(Protocol::BOTTOM_RED,
                              RedPacket<NP::C2S_BottomRedPacket>(2, eventType, eventID, blackBox));
}

void MessageManager::C2S_FRUIT_SLICE(int32_t count) {
  // Filled by hand instead of through RedPacket, because this request sets no event, risk token or
  // address. The count travels in redPacket, and adId is fixed at 0.
  NP::C2S_Quorvane r;
  r.uid = NetBridge::UserID();
  r.redPacket = count;
  r.adId = 0;
  r.type = 3;
  r.channel = NetBridge::Channel();
  NetManager::Instance().Send(Protocol::FRUIT_SLICE, r);
}

void MessageManager::C2S_OTHER_RED(const std::string& eventType, const std::string& eventID,
                                   const std::string& blackBox, int64_t adId) {
  auto r = RedPacket<NP::C2S_RedPacket>(4, eventType, eventID, blackBox);
  r.adId = adId;
  NetManager::Instance().Send(Protocol::OTHER_RED, r);
}

void MessageManager::C2S_RETURN_MONEY(int32_t moneyID, int32_t type) {
  NP::C2S_RETURN_MONEY r;
  // The money id and type pass through as the caller gave them; the account, channel and
  // application id are read now.
  r.uid = NetBridge::UserID();
  r.returnMoneyId = moneyID;
  r.type = type;
  r.channel = NetBridge::Channel();
  r.appId = NetBridge::WeChatAPPID();
  NetManager::Instance().Send(Protocol::RETURN_MONEY, r);
}

void MessageManager::C2S_RETURN_MONEY_DATA() {
  SendUserOnly<NP::C2S_RETURN_MONEY_DATA>(Protocol::RETURN_MONEY_DATA);
}
void MessageManager::C2S_WITHDRAW_DEPOSIT_MESSAGE() {
  SendUserOnly<NP::C2S_WITHDRAW_DEPOSIT_MESSAGE>(Protocol::WITHDRAW_DEPOSIT_MESSAGE);
}
void MessageManager::C2S_SAVING_POT() {
  SendUserOnly<NP::C2S_SAVING_POT>(Protocol::SAVING_POT);
}
void MessageManager::C2S_QI_PAO_MESSAGE() {
  SendUserOnly<NP::C2S_QI_PAO_MESSAGE>(Protocol::QI_PAO_MESSAGE);
}

void MessageManager::C2S_NEWCOMER_PACKAGE() {
  // SendUserOnly does not fit here, as the channel is needed besides the uid.
  NP::C2S_NEWCOMER_PACKAGE r;
  r.uid = NetBridge::UserID();
  r.channel = NetBridge::Channel();
  NetManager::Instance().Send(Protocol::NEWCOMER_PACKAGE, r);
}

void MessageManager::C2S_Login(const std::string& eventType, const std::string& eventID,
                               const std::string& blackBox, const std::string& code) {
  // No uid is set: the account is found through the authorisation code, and LoginAccount::Apply
  // stores the uid that the reply brings.
  NP::C2S_Login r;
  r.code = code;
  r.channel = NetBridge::Channel();
  FillEvent(r, eventType, eventID, blackBox);
  r.appId = NetBridge::WeChatAPPID();
  r.appName = kAppName;
  NetManager::Instance().Send(Protocol::LOGIN, r);
}

void MessageManager::C2S_TokenLogin(const std::string& eventType, const std::string& eventID,
                                    const std::string& blackBox, int64_t uid) {
  NP::C2S_USER_MESSAGE r;
  // The uid comes from the caller, not from NetBridge::UserID(), because that value is only filled
  // from a login reply, which this request has yet to obtain.
  r.uid = uid;
  FillEvent(r, eventType, eventID, blackBox);
  NetManager::Instance().Send(Protocol::USER_MESSAGE, r);
}

void MessageManager::OnReceiveError(Protocol, NP::S2C_Error error) {
  // Every error shows its message, and 501 also quits; the tip goes first so that the text is
  // logged before the application is asked to end. LoginManager listens to the same protocol and
  // relies on the tip being shown here.
  NetBridge::Tip(error.msg);
  if (error.code == 501) NetBridge::Quit();
}
