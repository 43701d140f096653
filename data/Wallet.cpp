/*
 * Writes a reply's balances into ConstValue and then tells the screens through EventCenter. Apply
 * turns stale replies away before touching anything; Internal_Raise runs last, so listeners find
 * the new values in place.
 */
#include "data/Wallet.h"

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"

bool Wallet::Apply(const Totals& totals, uint64_t order, Counters counters) {
  if (IsStale(order)) {
    engine::Log::Info(
        "Wallet: totals of request {} arrived after those of request {}; kept the "
        "newer ones",
        order, s_NewestOrder);
    return false;
  }
  // Order 0 leaves the mark alone. With 5 applied, 4 is refused while 5 or 6 is taken.
  if (order != 0) s_NewestOrder = order;
  ConstValue::RedPacket = totals.redPacket;
  ConstValue::Gold = totals.gold;
  if (totals.savePotRed) ConstValue::SavingPot_RedPacket = *totals.savePotRed;
  if (totals.savePotGold) ConstValue::SavingPot_Gold = *totals.savePotGold;
  Internal_Raise(totals, counters);
  return true;
}

void Wallet::Internal_Raise(const Totals& totals, Counters counters) {
  EventCenter& events = EventCenter::Instance();
  // Either half raises the event; an absent half is sent as last stored.
  if (totals.savePotRed || totals.savePotGold)
    events.TriggerEvent(EventType::RefreshSavingPot, ConstValue::SavingPot_RedPacket,
                        ConstValue::SavingPot_Gold);
  if (counters == Counters::Refresh)
    events.TriggerEvent(EventType::RefreshCurrency, ConstValue::RedPacket, ConstValue::Gold);
  if (counters == Counters::Increment)
    events.TriggerEvent(EventType::CurrencyIncrement, ConstValue::RedPacket, ConstValue::Gold);
}
