#include "data/Wallet.h"

#include "data/ConstValue.h"
#include "engine/log/Log.h"

bool Wallet::Apply(const Totals& totals, uint64_t order) {
  if (IsStale(order)) {
    engine::Log::Info(
        "Wallet: totals of request {} arrived after those of request {}; kept the "
        "newer ones",
        order, s_NewestOrder);
    return false;
  }
  if (order != 0) s_NewestOrder = order;
  ConstValue::RedPacket = totals.redPacket;
  ConstValue::Gold = totals.gold;
  if (totals.savePotRed) ConstValue::SavingPot_RedPacket = *totals.savePotRed;
  if (totals.savePotGold) ConstValue::SavingPot_Gold = *totals.savePotGold;
  return true;
}
