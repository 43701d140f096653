/*
 * Turns account state and withdrawal lists into the JSON text of a reply, in two steps. A data
 * function first builds the payload, then SuccessReply puts it into the envelope with a protocol
 * id and code 0; ErrorReply fills the same envelope without a payload. The account records are
 * plain tables that pair a reply member with a From value: Record walks the table and ValueOf
 * fetches each value. Json keeps insertion order, so the order of a table is the order on the
 * wire. Nothing is kept between calls.
 */
#include "Replies.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace redslice::backend {

namespace {

// The withdraw reply declares the pot amounts 32-bit; the rules keep pots far below that, and
// a clamp is kinder than a wrapped negative number should a table ever allow more.
std::int32_t Narrow(std::int64_t value) {
  // 3,000,000,000 comes out as 2,147,483,647, where a bare cast would give -1,294,967,296.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string Dump(const Json& reply) {
  // The reply is one compact line with non-ASCII text left as UTF-8. Invalid UTF-8, in a nickname
  // for instance, becomes the replacement character; the default handler would throw and lose the
  // whole reply.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Where each member of an account record takes its value from.
enum class From {
  Uid,
  NickName,
  AvatarUrl,
  Red,
  Gold,
  PotRed,
  PotGold,
  PotRed32,
  PotGold32,
  Withdrawals,
  HasWithdrawn,
  Always,
  Openid,
  CreateTime,
  Now,
  BubbleLeft,
  NewcomerTaken,
  PotTakenToday,
  Paid,
};

// Each returned value converts to Json by its C++ type, so the type of the state field decides
// whether the game sees a number, a bool or a string.
Json ValueOf(const AccountState& state, std::string_view avatarUrl, From from) {
  const Account& a = state.account;
  switch (from) {
    case From::Uid:
      return a.uid;
    case From::NickName:
      return a.nickName;
    case From::AvatarUrl:
      return avatarUrl;
    case From::Red:
      return a.red;
    case From::Gold:
      return a.gold;
    case From::PotRed:
      return a.potRed;
    case From::PotGold:
      return a.potGold;
    // Same field as PotRed, but clamped to 32 bits; a record picks the width through its table.
    case From::PotRed32:
      return Narrow(a.potRed);
    case From::PotGold32:
      return Narrow(a.potGold);
    case From::Withdrawals:
      return state.withdrawals;
    case From::HasWithdrawn:
      return state.withdrawals > 0;
    case From::Always:
      return true;
    case From::Openid:
      return a.openid;
    case From::CreateTime:
      return a.createdAt;
    case From::Now:
      return state.now;
    case From::BubbleLeft:
      return state.bubbleLeft;
    case From::NewcomerTaken:
      return state.newcomerTaken;
    case From::PotTakenToday:
      return state.potTakenToday;
    case From::Paid:
      return state.paid;
  }
  // Reached only by a value outside the enum. Leaving out a default lets the compiler warn when a
  // new From has no case.
  return nullptr;
}

using Members = std::initializer_list<std::pair<const char*, From>>;

// The member list does not own its entries: they live until the calling expression ends, so it
// must be read here and not stored. A name listed twice keeps its first place but takes the later
// value.
Json Record(const AccountState& state, Members members, std::string_view avatarUrl = {}) {
  Json data = Json::object();
  for (const auto& [name, from] : members) data[name] = ValueOf(state, avatarUrl, from);
  return data;
}

}  // namespace

Json LoginData(const AccountState& state, std::string_view avatarUrl) {
  return Record(state,
                {{"uid", From::Uid},
                 {"nickName", From::NickName},
                 {"avatarUrl", From::AvatarUrl},
                 {"redPacket", From::Red},
                 {"goldIngot", From::Gold},
                 {"savePotRed", From::PotRed},
                 {"savePotGold", From::PotGold},
                 {"returnMoney", From::Withdrawals},
                 {"status", From::Always},
                 {"wxOpenid", From::Openid},
                 {"createTime", From::CreateTime},
                 {"nowTime", From::Now},
                 {"qiPaoCount", From::BubbleLeft},
                 {"newcomerPackageStatus", From::NewcomerTaken}},
                avatarUrl);
}

// returnMoneyStatus is true here once the withdrawal count is above 0. The same member name takes
// other sources in other records: Paid for the saving pot and return money, NewcomerTaken for the
// newcomer package.
Json UserMessageData(const AccountState& state, std::string_view avatarUrl) {
  return Record(state,
                {{"uid", From::Uid},
                 {"nickName", From::NickName},
                 {"avatarUrl", From::AvatarUrl},
                 {"returnMoneyStatus", From::HasWithdrawn},
                 {"redPacket", From::Red},
                 {"goldIngot", From::Gold},
                 {"savePotRed", From::PotRed},
                 {"savePotGold", From::PotGold},
                 {"createTime", From::CreateTime},
                 {"savePotStatus", From::PotTakenToday},
                 {"qiPaoCount", From::BubbleLeft},
                 {"nowTime", From::Now},
                 {"newcomerPackageStatus", From::NewcomerTaken}},
                avatarUrl);
}

Json RedPacketData(const AccountState& state) {
  // The two "add" members carry the new totals, not increments.
  return Record(state, {{"addRedPacket", From::Red},
                        {"addGoldIngot", From::Gold},
                        {"savePotRed", From::PotRed},
                        {"savePotGold", From::PotGold},
                        {"date", From::Now},
                        {"qiPaoCount", From::BubbleLeft}});
}

Json SavingPotData(const AccountState& state) {
  return Record(state, {{"uid", From::Uid},
                        {"returnMoneyStatus", From::Paid},
                        {"redPacket", From::Red},
                        {"goldIngot", From::Gold},
                        {"savePotRed", From::PotRed},
                        {"savePotGold", From::PotGold}});
}

Json NewcomerPackageData(const AccountState& state) {
  return Record(state, {{"uid", From::Uid},
                        {"returnMoneyStatus", From::NewcomerTaken},
                        {"redPacket", From::Red},
                        {"goldIngot", From::Gold},
                        {"savePotStatus", From::PotTakenToday}});
}

// Only the two pot amounts are narrowed; redPacket and goldIngot keep their full width.
Json ReturnMoneyData(const AccountState& state) {
  return Record(state, {{"redPacket", From::Red},
                        {"goldIngot", From::Gold},
                        {"savePotRed", From::PotRed32},
                        {"savePotGold", From::PotGold32},
                        {"returnMoneyStatus", From::Paid}});
}

// The four names are the ones ParseWithdrawTable demands of the rules, so a change to one list
// needs the other changed too.
Json WithdrawCountsData(const std::vector<WithdrawCount>& counts) {
  Json data;
  for (const char* name : {"goldTwo", "redOne", "goldFour", "goldThree"}) {
    const auto it = std::find_if(counts.begin(), counts.end(), [&](const WithdrawCount& count) {
      return count.countName == name;
    });
    // A name absent from the counts is sent as 0, so the reply has its four members even for an
    // empty list.
    data[name] = it == counts.end() ? 0 : it->remaining;
  }
  return data;
}

Json WithdrawRecordsData(const std::vector<WithdrawalRecord>& records) {
  // Starting from an array makes an empty list go out as [] and not as null.
  Json data = Json::array();
  for (const auto& record : records) {
    Json row;
    // Stored 1/10000 yuan become yuan: 3000 is sent as 0.3.
    row["money"] = static_cast<double>(record.amount) / 10000.0;
    row["status"] = record.paid;
    row["createTime"] = record.createdAt;
    data.push_back(std::move(row));
  }
  return data;
}

std::string SuccessReply(Protocol mid, const Json& data) {
  Json reply;
  reply["mid"] = static_cast<std::uint32_t>(mid);
  reply["message"]["code"] = 0;
  reply["message"]["msg"] = "success";
  reply["message"]["data"] = data;
  return Dump(reply);
}

// The id is THROW_EXCEPTION whichever request failed, so the reply itself does not tell the game
// which request it answers.
std::string ErrorReply(int code, std::string_view msg) {
  Json reply;
  reply["mid"] = static_cast<std::uint32_t>(Protocol::THROW_EXCEPTION);
  reply["message"]["code"] = code;
  reply["message"]["msg"] = msg;
  return Dump(reply);
}

}  // namespace redslice::backend
