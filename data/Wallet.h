#pragma once
// The player's balances as the backend last told them (red-packet cash, gold and the saving
// pot, held in ConstValue). Every reply that carries new totals (grants, withdrawals, the
// saving pot, the newcomer gift, the logins) goes through Apply. Replies may finish out of
// order: one that answers an earlier request than the newest applied must not overwrite it,
// or the counters on screen would go backwards.
#include <cstdint>
#include <optional>

class Wallet {
 public:
  struct Totals {
    int64_t redPacket = 0, gold = 0;
    // Absent for a reply that does not carry the pot.
    std::optional<int64_t> savePotRed, savePotGold;
  };

  // `order`: the place of the reply's request in the order of sending (1 for the first), or
  // 0 for a reply that answers no request of this client, which is always taken. False, with
  // nothing written, when a reply to a later request has been applied already.
  static bool Apply(const Totals& totals, uint64_t order);
  // Whether a reply with this order is older than the newest one applied.
  static bool IsStale(uint64_t order) { return order != 0 && order < s_NewestOrder; }

 private:
  static inline uint64_t s_NewestOrder = 0;
};
