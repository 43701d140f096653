#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Clock.h"
#include "PlayPace.h"
#include "Rules.h"
#include "SignedToken.h"
#include "Store.h"

namespace redslice::backend {

// A request the rules turn down. Answered as an error reply (mid 11) whose `msg` the game
// shows to the player as it is; `code` is never 501, which would close the game.
struct Refusal {
  int code = 0;
  std::string msg;
  // Why, in a word, for the `refusals` table (empty: not worth flagging, such as a low
  // balance or a day's cap used up).
  std::string_view reason = {};
};

// Who sent a request, as far as the transport can tell.
struct Caller {
  std::string_view address = {};    // the client's address
  std::string_view riskToken = {};  // the request's "X-Risk-Token" header (may be empty)
  // The address is past its limit of requests naming unknown accounts: only a request whose
  // token is good for the account's own device is still served.
  bool probing = false;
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

// One grant request after the wire checks: which kind and the risk token it carries (the
// level-end packet carries none).
struct GrantRequest {
  std::int64_t uid = 0;
  LedgerKind kind = LedgerKind::Bubble;
  std::string token;
  std::optional<std::int64_t> adId;
  std::int64_t claim = 0;  // level-end packet only: the amount the client accumulated
};

// What the economy is built from besides the store.
struct EconomySetup {
  Rules rules;
  Clock clock = SystemNowMs;
  std::uint64_t seed = 0;
  std::string key;               // shared with the native layer; signs tokens and codes
  std::vector<int> levelSlices;  // slices that clear each level, in level order; may be empty
  PlayPace pace;                 // how fast the game throws what can be sliced
};

struct WithdrawCount {
  std::string countName;
  int remaining = 0;
};

// The backend's rules: what each request pays, the caps and gates, all applied in one store
// transaction per request.
class Economy {
 public:
  Economy(Store& store, EconomySetup setup);

  // The WeChat login: `code` is the native layer's signed code, exchanged once for the one
  // account of its device (made on first use, at most so many per client address an hour);
  // `riskToken` must come from the same device.
  Outcome<AccountState> LoginByCode(std::string_view code, std::string_view riskToken,
                                    std::string_view channel, const Caller& caller);
  // The token login: the risk token (its `blackBox`) must come from the account's device.
  Outcome<AccountState> LoginByUid(std::int64_t uid, std::string_view riskToken,
                                   const Caller& caller);
  // Every call below serves only an account bound to a device, and only when the request's
  // token (`blackBox` for the grants that carry one, else the caller's header token) is a
  // fresh one from that device.
  // The account's state, for the requests that carry only the uid.
  Outcome<AccountState> StateOfAccount(std::int64_t uid, const Caller& caller);
  Outcome<AccountState> Grant(const GrantRequest& request, const Caller& caller);
  Outcome<AccountState> TakeNewcomerPackage(std::int64_t uid, const Caller& caller);
  // Paid is false (and nothing moves) when the pot is empty.
  Outcome<AccountState> TakeSavingPot(std::int64_t uid, const Caller& caller);
  Outcome<AccountState> Withdraw(std::int64_t uid, int optionId, int type, const Caller& caller);
  Outcome<std::vector<WithdrawCount>> RemainingWithdrawCounts(std::int64_t uid,
                                                              const Caller& caller);
  Outcome<std::vector<WithdrawalRecord>> WithdrawRecords(std::int64_t uid, const Caller& caller);
  // The operator's review of held withdrawals; each decision is a ledger row naming the
  // operator.
  std::vector<Withdrawal> Withdrawals(std::optional<WithdrawalState> state);
  Outcome<Withdrawal> ApproveWithdrawal(std::int64_t id, const std::string& operatorName);
  Outcome<Withdrawal> RejectWithdrawal(std::int64_t id, const std::string& operatorName);
  // Stops (or restarts) an account's grants and withdrawals; false when it does not exist.
  bool SetSuspended(std::int64_t uid, bool suspended);
  std::int64_t Now() const { return m_Clock(); }
  const Rules& GetRules() const { return m_Rules; }

 private:
  // Runs `body(account, token, now)` in one transaction on an existing account bound to a
  // device, once `riskToken` is accepted as a fresh one from that device; commits unless it
  // refuses. A refusal of a known account is flagged in the store.
  template <typename T, typename Body>
  Outcome<T> InBoundAccount(std::int64_t uid, std::string_view riskToken, const Caller& caller,
                            Body&& body);
  std::int64_t Today(std::int64_t now) const;
  // A risk token or code whose mac verified under the key (`token` is empty when it did not),
  // of `kind`, young enough, from `device` (when given) and never used; its nonce is then used.
  Outcome<tokens::SignedToken> Accept(const std::optional<tokens::SignedToken>& token,
                                      tokens::TokenKind kind,
                                      std::optional<std::string_view> device, std::int64_t now);
  void FlagRefusal(const Account& account, const Refusal& refusal,
                   const std::optional<tokens::SignedToken>& token, const Caller& caller,
                   std::int64_t now);
  std::optional<Refusal> CheckVideo(const Account& account, const GrantRequest& request,
                                    const tokens::SignedToken& token, std::int64_t now);
  std::optional<Refusal> CheckRates(const Account& account, std::int64_t now);
  Outcome<Account> AccountForDevice(std::string_view device, std::string_view channel,
                                    std::string_view address, std::int64_t now);
  Outcome<Withdrawal> Decide(std::int64_t id, bool approve, const std::string& operatorName);
  // Takes one request from the store's bucket `name` (`capacity` requests a `periodMs`,
  // refilled evenly); false when it is empty. Kept in the request's transaction: a restart
  // refills nothing, and every instance on one database shares it.
  bool TakeFromBucket(const std::string& name, int capacity, std::int64_t periodMs,
                      std::int64_t now);
  std::int64_t FruitSliceBound(const Account& account);
  AccountState StateOf(const Account& account, std::int64_t now);
  // `key` (the token's digest, may be empty) makes the grant's row unique.
  Outcome<AccountState> PayDrawn(const Account& account, LedgerKind kind,
                                 const GrantRequest& request, const std::string& key,
                                 std::int64_t now);
  Outcome<AccountState> PayFruitSlice(const Account& account, const GrantRequest& request,
                                      std::int64_t now);
  // The shortest time in which play can have sliced what a level-end claim reports.
  std::int64_t PlayTimeFor(std::int64_t claim) const;
  std::optional<Refusal> CheckCap(const Account& account, LedgerKind kind, std::int64_t day);
  Outcome<AccountState> Settle(const LedgerEntry& entry, std::int64_t now);
  std::int64_t Draw(AmountRange range);

  Store& m_Store;
  Rules m_Rules;
  Clock m_Clock;
  tokens::MacKey m_Key;
  std::vector<int> m_LevelSlices;
  PlayPace m_Pace;
  std::mutex m_RandomMutex;
  std::mt19937_64 m_Random;

  std::atomic<std::int64_t> m_NextForget = 0;  // jobs run on many threads with PostgreSQL
};

}  // namespace redslice::backend
