#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace redslice::backend {

// What a ledger row records. The text names are stored in the database.
enum class LedgerKind {
  Bubble,
  Bottom,
  FruitSlice,
  Other,
  NewcomerRed,
  NewcomerPackage,
  SavingPot,
  Withdraw,
};
std::string_view LedgerKindName(LedgerKind kind);

// Inclusive range of an amount in 1/10000 yuan.
struct AmountRange {
  std::int64_t min = 0;
  std::int64_t max = 0;
};

struct GrantRule {
  AmountRange red;
  AmountRange gold;
  int dailyCap = 0;         // grants of this kind per account and day
  bool once = false;        // at most one grant per account, ever (dailyCap is then ignored)
  int potSharePercent = 0;  // extra share of the grant put into the saving pot
  bool adVideo = false;     // paid after a watched video: counts towards the withdraw gates
};

// The level-end red packet pays what the client accumulated, clamped: its request carries no
// risk token, so the clamp and the daily cap are what bound it.
struct FruitSliceRule {
  std::int64_t maxClaim = 0;
  int dailyCap = 0;
};

// One withdrawable option; `countName` is its member in the remaining-counts reply.
struct WithdrawOption {
  int id = 0;
  int type = 0;  // 1 red packet, 2 gold
  std::int64_t amount = 0;
  int dailyCount = 0;
  int minAdGrants = 0;  // videos-backed grants the account must have received before
  std::string countName;
};

class RulesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Rules {
  // The grants whose amounts are drawn from ranges.
  GrantRule bubble, bottom, other, newcomerRed, newcomerPackage;
  FruitSliceRule fruitSlice;
  std::vector<WithdrawOption> withdraw;
  int recordLimit = 0;                  // rows in the withdraw-record reply, newest first
  std::optional<int> utcOffsetMinutes;  // day boundary; unset = this machine's local zone

  const GrantRule& Grant(LedgerKind kind) const;
  const WithdrawOption* FindWithdraw(int id) const;
};

// The built-in table; `overrides` (JSON text, may be empty) is merged over it member by member.
// Throws RulesError naming the member that is missing or out of range.
Rules LoadRules(std::string_view overrides = {});
std::string_view DefaultRulesText();

}  // namespace redslice::backend
