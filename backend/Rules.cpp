/*
 * Builds the economy's rule table from built-in JSON text plus optional overrides, and answers
 * lookups on the result. LoadRules merges the overrides into the defaults first and checks
 * afterwards, so ParseRules sees one complete table and a bad override fails just as a bad default
 * would. The small readers below it carry a dotted path along with each value, so that the
 * RulesError thrown at the first bad member can name it. Once loaded, a Rules is plain data that
 * Grant and FindWithdraw only read.
 */
#include "Rules.h"

#include <fmt/format.h>

#include <cassert>
#include <nlohmann/json.hpp>
#include <set>

namespace redslice::backend {

namespace {

using nlohmann::json;

// Amounts are in 1/10000 yuan. One video-backed red packet pays 0.10 to 0.40 yuan, a bubble a
// little less; a fifth of each goes into the saving pot on top. The newcomer package pays just
// enough gold for the smallest gold withdrawal.
constexpr std::string_view kDefaultRules = R"({
  "utcOffsetMinutes": null,
  "recordLimit": 50,
  "grants": {
    "bubble":          {"red": [800, 3000],  "gold": [200, 1000], "dailyCap": 20,
                        "potSharePercent": 20, "adVideo": true},
    "bottom":          {"red": [100, 500],   "gold": [0, 0],      "dailyCap": 100,
                        "potSharePercent": 10},
    "other":           {"red": [1000, 4000], "gold": [300, 1500], "dailyCap": 100,
                        "potSharePercent": 20, "adVideo": true},
    "newcomerRed":     {"red": [3000, 3000], "gold": [0, 0],      "once": true, "adVideo": true},
    "newcomerPackage": {"red": [0, 0],       "gold": [3000, 3000], "once": true}
  },
  "fruitSlice": {"maxClaim": 600, "dailyCap": 300, "perRedPacket": 2, "extraRedPackets": 10,
                 "perMinute": 20, "pacedToPlay": true, "leadInMs": 5000, "carrySlices": 5},
  "limits": {"signupsPerAddressPerHour": 20, "grantsPerAccountPerMinute": 60,
             "grantsPerDevicePerMinute": 60, "unknownUidsPerAddressPerMinute": 20,
             "tokenMaxAgeSeconds": 600},
  "instantWithdrawBelow": 5000,
  "withdraw": [
    {"id": 1, "type": 1, "amount": 3000,  "dailyCount": 1, "minAdGrants": 0,  "countName": "redOne"},
    {"id": 2, "type": 2, "amount": 3000,  "dailyCount": 3, "minAdGrants": 0,  "countName": "goldTwo"},
    {"id": 3, "type": 2, "amount": 5000,  "dailyCount": 2, "minAdGrants": 10, "countName": "goldThree"},
    {"id": 4, "type": 2, "amount": 10000, "dailyCount": 1, "minAdGrants": 30, "countName": "goldFour"}
  ]
})";

// Upper bound of any single amount: 10000 yuan keeps every sum far from 64-bit overflow.
constexpr std::int64_t kMaxAmount = 100'000'000;

// Being noreturn, it lets callers go straight on to use the value they have just checked. A
// typical text is "rules: 'grants.bubble.red' has min above max".
[[noreturn]] void Reject(std::string_view path, std::string_view why) {
  throw RulesError(fmt::format("rules: '{}' {}", path, why));
}

// Finding a name in a value that is not an object yields end(), so a wrongly typed parent is
// reported as a missing member. The returned reference points into `object`, which must outlive
// it.
const json& Member(const json& object, std::string_view path, std::string_view name) {
  const auto it = object.find(name);
  if (it == object.end()) Reject(fmt::format("{}.{}", path, name), "is missing");
  return *it;
}

// Both bounds are inclusive. Callers that cast the result to int pass bounds that fit an int, so
// the cast loses nothing.
std::int64_t Int(const json& object, std::string_view path, std::string_view name, std::int64_t min,
                 std::int64_t max) {
  const json& value = Member(object, path, name);
  if (!value.is_number_integer()) Reject(fmt::format("{}.{}", path, name), "is not an integer");
  const auto number = value.get<std::int64_t>();
  // An unsigned JSON number above the signed 64-bit maximum wraps on conversion:
  // 18446744073709551615 becomes -1, which would pass a range such as -840..840. A negative result
  // from an unsigned source is therefore rejected as well.
  if (number < min || number > max || (value.is_number_unsigned() && number < 0)) {
    Reject(fmt::format("{}.{}", path, name), fmt::format("is outside {}..{}", min, max));
  }
  return number;
}

// Unlike the integer readers this never rejects: a missing member, or one that is not a boolean (1
// or "true"), reads as false.
bool Flag(const json& object, std::string_view name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Equal ends are allowed and fix the amount, as [3000, 3000] does for the newcomer package's gold.
AmountRange Range(const json& object, std::string_view path, std::string_view name) {
  const json& value = Member(object, path, name);
  const std::string where = fmt::format("{}.{}", path, name);
  if (!value.is_array() || value.size() != 2) Reject(where, "is not a [min, max] pair");
  // Wrapping the two elements in an object lets Int check them and name the faulty end, for
  // example 'grants.bubble.red.min'.
  const json pair = {{"min", value[0]}, {"max", value[1]}};
  AmountRange range{Int(pair, where, "min", 0, kMaxAmount), Int(pair, where, "max", 0, kMaxAmount)};
  if (range.min > range.max) Reject(where, "has min above max");
  return range;
}

GrantRule ParseGrant(const json& grants, std::string_view name) {
  const std::string path = fmt::format("grants.{}", name);
  const json& rule = Member(grants, "grants", name);
  GrantRule grant;
  grant.red = Range(rule, path, "red");
  grant.gold = Range(rule, path, "gold");
  grant.once = Flag(rule, "once");
  // A one-time grant's dailyCap is not even read, so its row may leave the member out; for the
  // other grants it is required.
  grant.dailyCap = grant.once ? 0 : static_cast<int>(Int(rule, path, "dailyCap", 0, 100'000));
  // Absent means no share, but a share that is present must still be an integer from 0 to 100.
  grant.potSharePercent = rule.contains("potSharePercent")
                              ? static_cast<int>(Int(rule, path, "potSharePercent", 0, 100))
                              : 0;
  grant.adVideo = Flag(rule, "adVideo");
  return grant;
}

WithdrawOption ParseWithdraw(const json& row, std::string_view path) {
  WithdrawOption option;
  option.id = static_cast<int>(Int(row, path, "id", 1, 1'000'000));
  option.type = static_cast<int>(Int(row, path, "type", 1, 2));
  option.amount = Int(row, path, "amount", 1, kMaxAmount);
  option.dailyCount = static_cast<int>(Int(row, path, "dailyCount", 0, 1000));
  option.minAdGrants = static_cast<int>(Int(row, path, "minAdGrants", 0, 1'000'000));
  const json& name = Member(row, path, "countName");
  if (!name.is_string()) Reject(fmt::format("{}.countName", path), "is not a string");
  option.countName = name.get<std::string>();
  return option;
}

// Ids must be unique because FindWithdraw returns the first match, and a second row with the same
// id could never be reached.
std::vector<WithdrawOption> ParseWithdrawTable(const json& table) {
  if (!table.is_array()) Reject("withdraw", "is not an array");
  std::vector<WithdrawOption> options;
  std::set<int> ids;
  std::set<std::string> names;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The path counts from zero, so an error in the third row is reported under withdraw[2].
    options.push_back(ParseWithdraw(table[i], fmt::format("withdraw[{}]", i)));
    if (!ids.insert(options.back().id).second) Reject("withdraw", "repeats an id");
    // Repeated names collapse in the set, so the row count is tested too: five rows with redOne
    // twice give the right four names but fail on size.
    names.insert(options.back().countName);
  }
  // The remaining-counts reply has exactly these four members.
  if (names != std::set<std::string>{"redOne", "goldTwo", "goldThree", "goldFour"} ||
      options.size() != 4) {
    Reject("withdraw", "must list redOne, goldTwo, goldThree and goldFour once each");
  }
  return options;
}

// Reads the merged table member by member and stops at the first fault, so the caller gets either
// a fully checked Rules or an exception. Members it does not look up are ignored.
Rules ParseRules(const json& table) {
  if (!table.is_object()) Reject("", "is not an object");
  Rules rules;
  const json& grants = Member(table, "", "grants");
  rules.bubble = ParseGrant(grants, "bubble");
  rules.bottom = ParseGrant(grants, "bottom");
  rules.other = ParseGrant(grants, "other");
  rules.newcomerRed = ParseGrant(grants, "newcomerRed");
  rules.newcomerPackage = ParseGrant(grants, "newcomerPackage");
  const json& fruit = Member(table, "", "fruitSlice");
  rules.fruitSlice.maxClaim = Int(fruit, "fruitSlice", "maxClaim", 0, kMaxAmount);
  rules.fruitSlice.dailyCap = static_cast<int>(Int(fruit, "fruitSlice", "dailyCap", 0, 100'000));
  rules.fruitSlice.perRedPacket =
      static_cast<int>(Int(fruit, "fruitSlice", "perRedPacket", 0, 100));
  rules.fruitSlice.extraRedPackets =
      static_cast<int>(Int(fruit, "fruitSlice", "extraRedPackets", 0, 1000));
  rules.fruitSlice.perMinute = static_cast<int>(Int(fruit, "fruitSlice", "perMinute", 1, 100'000));
  rules.fruitSlice.pacedToPlay = Flag(fruit, "pacedToPlay");
  rules.fruitSlice.leadInMs = Int(fruit, "fruitSlice", "leadInMs", 0, 3'600'000);
  rules.fruitSlice.carrySlices = static_cast<int>(Int(fruit, "fruitSlice", "carrySlices", 0, 1000));
  const json& limits = Member(table, "", "limits");
  // The lower bound is 1 for all of these, so a limit cannot be switched off by setting it to 0.
  const auto limit = [&](const char* name, std::int64_t max) {
    return static_cast<int>(Int(limits, "limits", name, 1, max));
  };
  rules.limits.signupsPerAddressPerHour = limit("signupsPerAddressPerHour", 10'000'000);
  rules.limits.grantsPerAccountPerMinute = limit("grantsPerAccountPerMinute", 10'000'000);
  rules.limits.grantsPerDevicePerMinute = limit("grantsPerDevicePerMinute", 10'000'000);
  rules.limits.unknownUidsPerAddressPerMinute = limit("unknownUidsPerAddressPerMinute", 10'000'000);
  rules.limits.tokenMaxAgeSeconds = limit("tokenMaxAgeSeconds", 86'400);
  rules.instantWithdrawBelow = Int(table, "", "instantWithdrawBelow", 0, kMaxAmount);
  rules.withdraw = ParseWithdrawTable(Member(table, "", "withdraw"));
  rules.recordLimit = static_cast<int>(Int(table, "", "recordLimit", 1, 1000));
  // A patch that sets the offset to null removes the member: both mean the local zone.
  if (table.contains("utcOffsetMinutes") && !table["utcOffsetMinutes"].is_null()) {
    // 840 minutes is 14 hours, in either direction.
    rules.utcOffsetMinutes = static_cast<int>(Int(table, "", "utcOffsetMinutes", -840, 840));
  }
  return rules;
}

}  // namespace

// These spellings are stored with ledger rows, so changing one would part new rows from old. The
// switch has no default, which lets compilers warn when an enumerator is added without a name; the
// final return serves values outside the enum.
std::string_view LedgerKindName(LedgerKind kind) {
  switch (kind) {
    case LedgerKind::Bubble:
      return "bubble";
    case LedgerKind::Bottom:
      return "bottom";
    case LedgerKind::FruitSlice:
      return "fruitSlice";
    case LedgerKind::Other:
      return "other";
    case LedgerKind::NewcomerRed:
      return "newcomerRed";
    case LedgerKind::NewcomerPackage:
      return "newcomerPackage";
    case LedgerKind::SavingPot:
      return "savingPot";
    case LedgerKind::Withdraw:
      return "withdraw";
    case LedgerKind::WithdrawApproved:
      return "withdrawApproved";
    case LedgerKind::WithdrawRefund:
      return "withdrawRefund";
  }
  return "unknown";
}

// Valid only for the five kinds with drawn amounts. FruitSlice, SavingPot and the withdrawal kinds
// trip the assert; where asserts are compiled out they get newcomerPackage, since a reference has
// to be returned.
const GrantRule& Rules::Grant(LedgerKind kind) const {
  switch (kind) {
    case LedgerKind::Bubble:
      return bubble;
    case LedgerKind::Bottom:
      return bottom;
    case LedgerKind::Other:
      return other;
    case LedgerKind::NewcomerRed:
      return newcomerRed;
    case LedgerKind::NewcomerPackage:
      return newcomerPackage;
    default:
      break;
  }
  assert(false && "only drawn grants have a GrantRule");
  return newcomerPackage;
}

// Null means that no option has this id. The pointer refers into `withdraw` and holds only while
// that vector is unchanged and alive.
const WithdrawOption* Rules::FindWithdraw(int id) const {
  for (const auto& option : withdraw) {
    if (option.id == id) return &option;
  }
  return nullptr;
}

std::string_view DefaultRulesText() {
  return kDefaultRules;
}

// A merge patch goes into objects but replaces arrays whole: {"fruitSlice": {"dailyCap": 100}}
// leaves the other fruitSlice members alone, whereas a "withdraw" override must list all four rows
// again. A null removes its member, and ParseRules then rejects the table if that member is
// required.
Rules LoadRules(std::string_view overrides) {
  json table = json::parse(kDefaultRules);
  if (!overrides.empty()) {
    json patch = json::parse(overrides, nullptr, false);
    // The object test matters because merging a non-object patch would replace the entire table
    // with it.
    if (patch.is_discarded() || !patch.is_object()) Reject("", "is not a JSON object");
    table.merge_patch(patch);
  }
  return ParseRules(table);
}

}  // namespace redslice::backend
