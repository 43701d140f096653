#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Clock.h"
#include "Rules.h"
#include "Store.h"

namespace redslice::backend {

// A request the rules turn down. Answered as an error reply (mid 11) whose `msg` the game
// shows to the player as it is; `code` is never 501, which would close the game.
struct Refusal {
  int code = 0;
  std::string msg;
};

template <typename T>
using Outcome = std::variant<T, Refusal>;

// An account as the replies report it, read inside the transaction that last changed it.
struct AccountState {
  Account account;
  int bubbleLeft = 0;          // bubble red packets still payable today
  bool newcomerTaken = false;  // the newcomer package was paid
  bool potTakenToday = false;
  int withdrawals = 0;  // ever
  bool paid = true;     // the request that produced this state paid something
  std::int64_t now = 0;
};

// One grant request after the wire checks: which kind, and its replay key (the digest of the
// request's risk token; the level-end packet carries none).
struct GrantRequest {
  std::int64_t uid = 0;
  LedgerKind kind = LedgerKind::Bubble;
  std::optional<std::string> key;
  std::optional<std::int64_t> adId;
  std::int64_t claim = 0;  // level-end packet only: the amount the client accumulated
};

struct WithdrawCount {
  std::string countName;
  int remaining = 0;
};

// The backend's rules: what each request pays, the caps and gates, all applied in one store
// transaction per request.
class Economy {
 public:
  Economy(Store& store, Rules rules, Clock clock, std::uint64_t seed);

  Outcome<AccountState> LoginByCode(std::string_view code, std::string_view channel);
  Outcome<AccountState> LoginByUid(std::int64_t uid);
  Outcome<AccountState> Grant(const GrantRequest& request);
  Outcome<AccountState> TakeNewcomerPackage(std::int64_t uid);
  // Paid is false (and nothing moves) when the pot is empty.
  Outcome<AccountState> TakeSavingPot(std::int64_t uid);
  Outcome<AccountState> Withdraw(std::int64_t uid, int optionId, int type);
  Outcome<std::vector<WithdrawCount>> RemainingWithdrawCounts(std::int64_t uid);
  Outcome<std::vector<WithdrawalRecord>> WithdrawRecords(std::int64_t uid);
  bool AccountExists(std::int64_t uid);
  std::int64_t Now() const { return m_Clock(); }

 private:
  // Runs `body(account, now)` in one transaction on an existing account; commits unless it
  // refuses.
  template <typename T, typename Body>
  Outcome<T> InAccount(std::int64_t uid, Body&& body);
  std::int64_t Today(std::int64_t now) const;
  AccountState StateOf(const Account& account, std::int64_t now);
  Outcome<AccountState> PayDrawn(const Account& account, LedgerKind kind,
                                 const GrantRequest& request, std::int64_t now);
  Outcome<AccountState> PayFruitSlice(const Account& account, const GrantRequest& request,
                                      std::int64_t now);
  std::optional<Refusal> CheckCap(const Account& account, LedgerKind kind, std::int64_t day);
  Outcome<AccountState> Settle(const LedgerEntry& entry, std::int64_t now);
  std::int64_t Draw(AmountRange range);

  Store& m_Store;
  Rules m_Rules;
  Clock m_Clock;
  std::mutex m_RandomMutex;
  std::mt19937_64 m_Random;
};

}  // namespace redslice::backend
