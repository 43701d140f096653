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
  WithdrawApproved,  // the operator paid a held withdrawal out (no balance moves)
  WithdrawRefund,    // the operator rejected it: the reserved money comes back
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

// The level-end red packet pays what the client accumulated. Its request carries no risk
// token, so the backend bounds it by what a level can give: `perRedPacket` for each of the
// level's slices (from the level table, plus `extraRedPackets` for the red packets thrown in
// and a last swipe past the quota), `maxClaim` when there is no level table, a daily cap and a
// rate per account. Claims are also paced to play: one comes at least `leadInMs` (the start
// countdown and the wait before the report, which every level has) plus the time the launch
// table needs to throw the claim's slices less `carrySlices` (fruit still in the air from the
// level before, sliced during the countdown) after the account's previous claim or login.
struct FruitSliceRule {
  std::int64_t maxClaim = 0;
  int dailyCap = 0;
  int perRedPacket = 2;
  int extraRedPackets = 0;
  int perMinute = 0;
  bool pacedToPlay = true;
  std::int64_t leadInMs = 0;
  int carrySlices = 0;
};

// Request rates: each is the size of a bucket that refills evenly over its period.
struct Limits {
  int signupsPerAddressPerHour = 0;
  int grantsPerAccountPerMinute = 0;
  int grantsPerDevicePerMinute = 0;
  int unknownUidsPerAddressPerMinute = 0;
  int tokenMaxAgeSeconds = 0;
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
  // A withdrawal below this amount, by an account in good standing, is paid at once; any other
  // waits for an operator with its money reserved.
  std::int64_t instantWithdrawBelow = 0;
  Limits limits;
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
