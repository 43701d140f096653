#pragma once
// What both real logins do with the account record of their reply (12 or 7): the run-wide
// account state in ConstValue and the server-time fields of the save.
#include <string>

#include "engine/log/Log.h"
#include "net/NetBridge.h"
#include "net/NetProtocol.h"

#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/PlayerData.h"
#include "data/Wallet.h"
#include "net/NetManager.h"

namespace LoginAccount {

// A reply whose record lacks its identity or its clock grants no login: reading it would log
// in as account 0 at 1970. Such a reply is logged as `who`'s and dropped, its message shown.
template <class R>
bool Accept(const char* who, const NetProtocol::S2CMessage<R>& reply) {
  const R& d = reply.data;
  const char* missing = d.uid <= 0          ? "uid"
                        : d.nowTime <= 0    ? "nowTime"
                        : d.createTime <= 0 ? "createTime"
                                            : nullptr;
  if (!missing) return true;
  engine::Log::Warning("{}: reply without \"{}\", dropped", who, missing);
  if (!reply.msg.empty()) NetBridge::Tip(reply.msg);
  return false;
}

template <class R>
void Apply(const R& d) {
  ConstValue::UserName = d.nickName;
  ConstValue::UserHead = d.avatarUrl;
  ConstValue::UserID = d.uid;
  // Before the first page shows them: the counters read the totals when they open.
  Wallet::Apply({d.redPacket, d.goldIngot, d.savePotRed, d.savePotGold},
                NetManager::Instance().ReplyOrder(), Wallet::Counters::Keep);
  ConstValue::BubbleRedPacketCount = d.qiPaoCount;
  ConstValue::FruitRedPacketCount = 0;
  ConstValue::CreateTime = d.createTime;
  ConstValue::IsGetRawnessReward = d.newcomerPackageStatus;
}

// The server's clock decides the day: the next day starts at the local midnight after it.
inline void ApplyServerTime(PlayerData& playerData, int64_t nowTime) {
  playerData.OfflineTime = nowTime;
  playerData.NextDayTime = TimeUtils::GetNextDayTimeSpan(nowTime);
}

}  // namespace LoginAccount
