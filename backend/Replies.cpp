#include "Replies.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace redslice::backend {

namespace {

// The withdraw reply declares the pot amounts 32-bit; the rules keep pots far below that, and
// a clamp is kinder than a wrapped negative number should a table ever allow more.
std::int32_t Narrow(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string Dump(const Json& reply) {
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Json LoginData(const AccountState& state, std::string_view avatarUrl) {
  const Account& a = state.account;
  Json data;
  data["uid"] = a.uid;
  data["nickName"] = a.nickName;
  data["avatarUrl"] = avatarUrl;
  data["redPacket"] = a.red;
  data["goldIngot"] = a.gold;
  data["savePotRed"] = a.potRed;
  data["savePotGold"] = a.potGold;
  data["returnMoney"] = state.withdrawals;
  data["status"] = true;
  data["wxOpenid"] = a.openid;
  data["createTime"] = a.createdAt;
  data["nowTime"] = state.now;
  data["qiPaoCount"] = state.bubbleLeft;
  data["newcomerPackageStatus"] = state.newcomerTaken;
  return data;
}

Json UserMessageData(const AccountState& state, std::string_view avatarUrl) {
  const Account& a = state.account;
  Json data;
  data["uid"] = a.uid;
  data["nickName"] = a.nickName;
  data["avatarUrl"] = avatarUrl;
  data["returnMoneyStatus"] = state.withdrawals > 0;
  data["redPacket"] = a.red;
  data["goldIngot"] = a.gold;
  data["savePotRed"] = a.potRed;
  data["savePotGold"] = a.potGold;
  data["createTime"] = a.createdAt;
  data["savePotStatus"] = state.potTakenToday;
  data["qiPaoCount"] = state.bubbleLeft;
  data["nowTime"] = state.now;
  data["newcomerPackageStatus"] = state.newcomerTaken;
  return data;
}

Json RedPacketData(const AccountState& state) {
  const Account& a = state.account;
  Json data;
  data["addRedPacket"] = a.red;  // new totals, not increments
  data["addGoldIngot"] = a.gold;
  data["savePotRed"] = a.potRed;
  data["savePotGold"] = a.potGold;
  data["date"] = state.now;
  data["qiPaoCount"] = state.bubbleLeft;
  return data;
}

Json SavingPotData(const AccountState& state) {
  const Account& a = state.account;
  Json data;
  data["uid"] = a.uid;
  data["returnMoneyStatus"] = state.paid;
  data["redPacket"] = a.red;
  data["goldIngot"] = a.gold;
  data["savePotRed"] = a.potRed;
  data["savePotGold"] = a.potGold;
  return data;
}

Json NewcomerPackageData(const AccountState& state) {
  const Account& a = state.account;
  Json data;
  data["uid"] = a.uid;
  data["returnMoneyStatus"] = state.newcomerTaken;
  data["redPacket"] = a.red;
  data["goldIngot"] = a.gold;
  data["savePotStatus"] = state.potTakenToday;
  return data;
}

Json ReturnMoneyData(const AccountState& state) {
  const Account& a = state.account;
  Json data;
  data["redPacket"] = a.red;
  data["goldIngot"] = a.gold;
  data["savePotRed"] = Narrow(a.potRed);
  data["savePotGold"] = Narrow(a.potGold);
  data["returnMoneyStatus"] = state.paid;
  return data;
}

Json WithdrawCountsData(const std::vector<WithdrawCount>& counts) {
  Json data;
  for (const char* name : {"goldTwo", "redOne", "goldFour", "goldThree"}) {
    const auto it = std::find_if(counts.begin(), counts.end(), [&](const WithdrawCount& count) {
      return count.countName == name;
    });
    data[name] = it == counts.end() ? 0 : it->remaining;
  }
  return data;
}

Json WithdrawRecordsData(const std::vector<WithdrawalRecord>& records) {
  Json data = Json::array();
  for (const auto& record : records) {
    Json row;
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

std::string ErrorReply(int code, std::string_view msg) {
  Json reply;
  reply["mid"] = static_cast<std::uint32_t>(Protocol::THROW_EXCEPTION);
  reply["message"]["code"] = code;
  reply["message"]["msg"] = msg;
  return Dump(reply);
}

}  // namespace redslice::backend
