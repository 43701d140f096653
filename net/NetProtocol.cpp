/*
 * Ties the records of the wire format to their JSON member names and turns them into text and
 * back. A record's Fields() builds its list on the first call, in a function-local static, and
 * returns the same list from then on. Write and Read are the two templates that use the records:
 * NetManager's Send overloads call Write before posting, and its dispatch calls Read on each reply
 * it decodes. Names are plain strings that the compiler can't check against the member pointers
 * beside them, so a misspelt name in a reply list simply leaves that member at its default.
 */
#include "net/NetProtocol.h"

#include "engine/json/FieldList.h"

using engine::json::FieldList;
using NP = NetProtocol;

// Member lists, in declaration order (the order the members go out on the wire).

template <class T>
const FieldList<NP::S2CMessage<T>>& NP::S2CMessage<T>::Fields() {
  // One list exists per payload type T, since a static in a template member belongs to its
  // instantiation. `data` is added like the other members, whether T is a record or a vector of
  // records. The header only declares this function, so its instantiations come from the
  // NET_RECORD entries below.
  static const auto list = FieldList<S2CMessage>()
                               .Add("code", &S2CMessage::code)
                               .Add("msg", &S2CMessage::msg)
                               .Add("data", &S2CMessage::data);
  return list;
}

// The order here follows the struct: `adId` sits between `type` and `channel`. A new member needs
// both a declaration and an Add at the matching place, otherwise it never reaches the wire.
const FieldList<NP::C2S_RedPacket>& NP::C2S_RedPacket::Fields() {
  using R = C2S_RedPacket;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("type", &R::type)
                               .Add("adId", &R::adId)
                               .Add("channel", &R::channel)
                               .Add("eventId", &R::eventId)
                               .Add("eventType", &R::eventType)
                               .Add("blackBox", &R::blackBox)
                               .Add("ipAddress", &R::ipAddress)
                               .Add("appName", &R::appName);
  return list;
}

// The newcomer and bottom red packets are the same member list without `adId`.
template <class R>
static FieldList<R> RedPacketWithoutAd() {
  // R must have all eight members under exactly these names, or the instantiation fails to
  // compile. The member pointers are taken from R itself, so the two structs need no common base.
  // A change here alters the JSON of both requests at once.
  return FieldList<R>()
      .Add("uid", &R::uid)
      .Add("type", &R::type)
      .Add("channel", &R::channel)
      .Add("eventId", &R::eventId)
      .Add("eventType", &R::eventType)
      .Add("blackBox", &R::blackBox)
      .Add("ipAddress", &R::ipAddress)
      .Add("appName", &R::appName);
}

const FieldList<NP::C2S_NewComerRedPacket>& NP::C2S_NewComerRedPacket::Fields() {
  static const auto list = RedPacketWithoutAd<C2S_NewComerRedPacket>();
  return list;
}

const FieldList<NP::C2S_BottomRedPacket>& NP::C2S_BottomRedPacket::Fields() {
  static const auto list = RedPacketWithoutAd<C2S_BottomRedPacket>();
  return list;
}

// `redPacket` goes out as the second member, ahead of `adId` and `type`. This request has no
// eventId, eventType, blackBox or ipAddress, unlike the other red-packet requests.
const FieldList<NP::C2S_Quorvane>& NP::C2S_Quorvane::Fields() {
  using R = C2S_Quorvane;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("redPacket", &R::redPacket)
                               .Add("adId", &R::adId)
                               .Add("type", &R::type)
                               .Add("channel", &R::channel);
  return list;
}

// No `uid` goes out, because the player is identified by `code` here; the uid arrives in the
// S2C_Login reply.
const FieldList<NP::C2S_Login>& NP::C2S_Login::Fields() {
  using R = C2S_Login;
  static const auto list = FieldList<R>()
                               .Add("code", &R::code)
                               .Add("channel", &R::channel)
                               .Add("eventId", &R::eventId)
                               .Add("eventType", &R::eventType)
                               .Add("blackBox", &R::blackBox)
                               .Add("ipAddress", &R::ipAddress)
                               .Add("appId", &R::appId)
                               .Add("appName", &R::appName);
  return list;
}

// The counterpart of C2S_Login for a player whose uid is already known: `uid` replaces `code`, and
// the channel and app members are left out.
const FieldList<NP::C2S_USER_MESSAGE>& NP::C2S_USER_MESSAGE::Fields() {
  using R = C2S_USER_MESSAGE;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("eventId", &R::eventId)
                               .Add("eventType", &R::eventType)
                               .Add("blackBox", &R::blackBox)
                               .Add("ipAddress", &R::ipAddress);
  return list;
}

// `type` is a 32-bit integer in this record but 8 bits wide in the red-packet requests. Each list
// takes the width from its own struct's member pointer, so the shared name causes no conflict.
const FieldList<NP::C2S_RETURN_MONEY>& NP::C2S_RETURN_MONEY::Fields() {
  using R = C2S_RETURN_MONEY;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("returnMoneyId", &R::returnMoneyId)
                               .Add("type", &R::type)
                               .Add("channel", &R::channel)
                               .Add("appId", &R::appId);
  return list;
}

const FieldList<NP::C2S_NEWCOMER_PACKAGE>& NP::C2S_NEWCOMER_PACKAGE::Fields() {
  using R = C2S_NEWCOMER_PACKAGE;
  static const auto list = FieldList<R>().Add("uid", &R::uid).Add("channel", &R::channel);
  return list;
}

// The four requests derived from C2S_UserOnly inherit this function and so go out as the uid
// alone, such as {"uid":42}. A member added to one of them stays off the wire until that struct
// declares a Fields() of its own.
const FieldList<NP::C2S_UserOnly>& NP::C2S_UserOnly::Fields() {
  static const auto list = FieldList<C2S_UserOnly>().Add("uid", &C2S_UserOnly::uid);
  return list;
}

// `uid` comes last here, as in the struct, whereas the other requests that carry it put it first.
const FieldList<NP::C2S_YI_DUN_CHECK>& NP::C2S_YI_DUN_CHECK::Fields() {
  using R = C2S_YI_DUN_CHECK;
  static const auto list = FieldList<R>()
                               .Add("eventId", &R::eventId)
                               .Add("eventType", &R::eventType)
                               .Add("blackBox", &R::blackBox)
                               .Add("ipAddress", &R::ipAddress)
                               .Add("uid", &R::uid);
  return list;
}

const FieldList<NP::IPAddress>& NP::IPAddress::Fields() {
  static const auto list = FieldList<IPAddress>()
                               .Add("cip", &IPAddress::cip)
                               .Add("cid", &IPAddress::cid)
                               .Add("cname", &IPAddress::cname);
  return list;
}

// The first four names are also spelled out in RequiredData for this reply, so a rename must be
// made in both places. `date` and `qiPaoCount` are not required there and keep 0 when absent.
const FieldList<NP::S2C_RedPacket>& NP::S2C_RedPacket::Fields() {
  using R = S2C_RedPacket;
  static const auto list = FieldList<R>()
                               .Add("addRedPacket", &R::addRedPacket)
                               .Add("addGoldIngot", &R::addGoldIngot)
                               .Add("savePotRed", &R::savePotRed)
                               .Add("savePotGold", &R::savePotGold)
                               .Add("date", &R::date)
                               .Add("qiPaoCount", &R::qiPaoCount);
  return list;
}

// Close to S2C_USER_MESSAGE but not interchangeable with it: this one has `returnMoney`, `status`
// and `wxOpenid`, where the other has the flags `returnMoneyStatus` and `savePotStatus`.
const FieldList<NP::S2C_Login>& NP::S2C_Login::Fields() {
  using R = S2C_Login;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("nickName", &R::nickName)
                               .Add("avatarUrl", &R::avatarUrl)
                               .Add("redPacket", &R::redPacket)
                               .Add("goldIngot", &R::goldIngot)
                               .Add("savePotRed", &R::savePotRed)
                               .Add("savePotGold", &R::savePotGold)
                               .Add("returnMoney", &R::returnMoney)
                               .Add("status", &R::status)
                               .Add("wxOpenid", &R::wxOpenid)
                               .Add("createTime", &R::createTime)
                               .Add("nowTime", &R::nowTime)
                               .Add("qiPaoCount", &R::qiPaoCount)
                               .Add("newcomerPackageStatus", &R::newcomerPackageStatus);
  return list;
}

const FieldList<NP::S2C_USER_MESSAGE>& NP::S2C_USER_MESSAGE::Fields() {
  using R = S2C_USER_MESSAGE;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("nickName", &R::nickName)
                               .Add("avatarUrl", &R::avatarUrl)
                               .Add("returnMoneyStatus", &R::returnMoneyStatus)
                               .Add("redPacket", &R::redPacket)
                               .Add("goldIngot", &R::goldIngot)
                               .Add("savePotRed", &R::savePotRed)
                               .Add("savePotGold", &R::savePotGold)
                               .Add("createTime", &R::createTime)
                               .Add("savePotStatus", &R::savePotStatus)
                               .Add("qiPaoCount", &R::qiPaoCount)
                               .Add("nowTime", &R::nowTime)
                               .Add("newcomerPackageStatus", &R::newcomerPackageStatus);
  return list;
}

const FieldList<NP::S2C_RETURN_MONEY>& NP::S2C_RETURN_MONEY::Fields() {
  using R = S2C_RETURN_MONEY;
  static const auto list = FieldList<R>()
                               .Add("redPacket", &R::redPacket)
                               .Add("goldIngot", &R::goldIngot)
                               .Add("savePotRed", &R::savePotRed)
                               .Add("savePotGold", &R::savePotGold)
                               .Add("returnMoneyStatus", &R::returnMoneyStatus);
  return list;
}

// The names follow the struct's order, not the numbers in them.
const FieldList<NP::S2C_RETURN_MONEY_DATA>& NP::S2C_RETURN_MONEY_DATA::Fields() {
  using R = S2C_RETURN_MONEY_DATA;
  static const auto list = FieldList<R>()
                               .Add("goldTwo", &R::goldTwo)
                               .Add("redOne", &R::redOne)
                               .Add("goldFour", &R::goldFour)
                               .Add("goldThree", &R::goldThree);
  return list;
}

// Describes a single row. The reply is registered below with a vector of these as its `data`, so
// one list serves however many rows arrive.
const FieldList<NP::S2C_WITHDRAW_DEPOSIT_MESSAGE>& NP::S2C_WITHDRAW_DEPOSIT_MESSAGE::Fields() {
  using R = S2C_WITHDRAW_DEPOSIT_MESSAGE;
  static const auto list = FieldList<R>()
                               .Add("money", &R::money)
                               .Add("status", &R::status)
                               .Add("createTime", &R::createTime);
  return list;
}

const FieldList<NP::S2C_SAVING_POT>& NP::S2C_SAVING_POT::Fields() {
  using R = S2C_SAVING_POT;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("returnMoneyStatus", &R::returnMoneyStatus)
                               .Add("redPacket", &R::redPacket)
                               .Add("goldIngot", &R::goldIngot)
                               .Add("savePotRed", &R::savePotRed)
                               .Add("savePotGold", &R::savePotGold);
  return list;
}

const FieldList<NP::S2C_NEWCOMER_PACKAGE>& NP::S2C_NEWCOMER_PACKAGE::Fields() {
  using R = S2C_NEWCOMER_PACKAGE;
  static const auto list = FieldList<R>()
                               .Add("uid", &R::uid)
                               .Add("returnMoneyStatus", &R::returnMoneyStatus)
                               .Add("redPacket", &R::redPacket)
                               .Add("goldIngot", &R::goldIngot)
                               .Add("savePotStatus", &R::savePotStatus);
  return list;
}

// An empty list: of this reply only the envelope's `code` and `msg` hold anything after reading.
const FieldList<NP::S2C_QI_PAO_MESSAGE>& NP::S2C_QI_PAO_MESSAGE::Fields() {
  static const FieldList<S2C_QI_PAO_MESSAGE> list;
  return list;
}

// Read directly from the reply's message, with `code` and `msg` at its top level and no `data`
// beside them.
const FieldList<NP::S2C_Error>& NP::S2C_Error::Fields() {
  static const auto list =
      FieldList<S2C_Error>().Add("code", &S2C_Error::code).Add("msg", &S2C_Error::msg);
  return list;
}

// ---- reading and writing ----

template <class T>
std::string NP::Write(const T& record) {
  // T is the exact type passed in, so each record type needs its own NET_RECORD entry. A
  // C2SMessage picks the more specialised overload in the header, which writes the inner record
  // through here and then wraps it.
  return engine::json::ToJsonText(record);
}

template <class T>
bool NP::Read(const engine::json::Json& json, T& record, std::string* error) {
  // Turns the JSON library's exceptions into a false result, so a malformed reply can be reported
  // instead of unwinding through the receiver. Members are filled in place and some may already be
  // set when a later one fails, so a record must not be used after false. NetManager reads into a
  // fresh record and calls no listener in that case.
  try {
    engine::json::FromJson(json, record);
    return true;
  } catch (const std::exception& e) {
    // `error` may be null, and it is left untouched on success.
    if (error) *error = e.what();
    return false;
  }
}

std::string NP::Envelope(uint32_t mid, const std::string& message) {
  // `message` is inserted as it is, without quoting or escaping, so it must already be complete
  // JSON. For example, mid 7 with {"uid":42} gives {"mid":7,"message":{"uid":42}}.
  return "{\"mid\":" + std::to_string(mid) + ",\"message\":" + message + "}";
}

// The bodies of Write and Read are visible only here, so these explicit instantiations are what
// other files link against; a record without an entry compiles there but fails to link. The macro
// puts NP:: before its argument, which is why only nested types inside angle brackets spell it
// out. An argument with a comma outside parentheses would be split in two.
#define NET_RECORD(T)                                  \
  template std::string NP::Write<NP::T>(const NP::T&); \
  template bool NP::Read<NP::T>(const engine::json::Json&, NP::T&, std::string*);

// The derived uid-only requests are listed one by one although they share a field list, because
// the templates are instantiated per type. Replies are listed in their S2CMessage wrapper, except
// S2C_Error.
NET_RECORD(C2S_RedPacket)
NET_RECORD(C2S_NewComerRedPacket)
NET_RECORD(C2S_BottomRedPacket)
NET_RECORD(C2S_Quorvane)
NET_RECORD(C2S_Login)
NET_RECORD(C2S_USER_MESSAGE)
NET_RECORD(C2S_RETURN_MONEY)
NET_RECORD(C2S_NEWCOMER_PACKAGE)
NET_RECORD(C2S_RETURN_MONEY_DATA)
NET_RECORD(C2S_WITHDRAW_DEPOSIT_MESSAGE)
NET_RECORD(C2S_SAVING_POT)
NET_RECORD(C2S_QI_PAO_MESSAGE)
NET_RECORD(C2S_YI_DUN_CHECK)
NET_RECORD(IPAddress)
NET_RECORD(S2C_Error)
NET_RECORD(S2CMessage<NP::S2C_RedPacket>)
NET_RECORD(S2CMessage<NP::S2C_Login>)
NET_RECORD(S2CMessage<NP::S2C_USER_MESSAGE>)
NET_RECORD(S2CMessage<NP::S2C_RETURN_MONEY>)
NET_RECORD(S2CMessage<NP::S2C_RETURN_MONEY_DATA>)
NET_RECORD(S2CMessage<std::vector<NP::S2C_WITHDRAW_DEPOSIT_MESSAGE>>)
NET_RECORD(S2CMessage<NP::S2C_SAVING_POT>)
NET_RECORD(S2CMessage<NP::S2C_NEWCOMER_PACKAGE>)
NET_RECORD(S2CMessage<NP::S2C_QI_PAO_MESSAGE>)
