#pragma once
// The one owner of the player's balances as the backend last told them (red-packet cash, gold
// and the saving pot; the fields stay in ConstValue, where the save and the screens read them).
// Nothing else writes them: every reply that carries new totals (the four grants, withdrawals,
// the saving pot, the newcomer gift, both logins) goes through Apply, which also raises the
// refresh events, once. Replies may finish out of order: one that answers an earlier request
// than the newest applied must not overwrite it, or the counters on screen would go backwards.
#include <cstdint>
#include <optional>

class Wallet {
 public:
  struct Totals {
    int64_t redPacket = 0, gold = 0;
    // Absent for a reply that does not carry the pot.
    std::optional<int64_t> savePotRed, savePotGold;
  };

  // What the currency counters are told of applied totals: nothing (the caller shows the gain
  // its own way), RefreshCurrency (set at once) or CurrencyIncrement (counted up).
  enum class Counters { Keep, Refresh, Increment };

  // `order`: the place of the reply's request in the order of sending (1 for the first), or
  // 0 for a reply that answers no request of this client, which is always taken. False, with
  // nothing written or raised, when a reply to a later request has been applied already.
  // Applied, a reply carrying the pot raises RefreshSavingPot, then `counters` its event.
  static bool Apply(const Totals& totals, uint64_t order, Counters counters);
  // Whether a reply with this order is older than the newest one applied.
  static bool IsStale(uint64_t order) { return order != 0 && order < s_NewestOrder; }

 private:
  static void Internal_Raise(const Totals& totals, Counters counters);

  static inline uint64_t s_NewestOrder = 0;
};
