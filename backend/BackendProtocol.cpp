/*
 * Answers the game's requests: Answer finds the route for a path, parses the body, refuses text
 * holding NUL, and runs the handler, which checks its fields, calls Economy and has ReplyTo wrap
 * the outcome. Handlers report bad fields by throwing BadRequest and business refusals by
 * returning an error reply; Answer turns every exception into a reply as well. The only state kept
 * here between requests is the count of misses per client address. It is read before the handler
 * runs, to set `caller.probing`, and charged afterwards from the finished reply.
 */
#include "BackendProtocol.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Database.h"
#include "Replies.h"

namespace redslice::backend {

namespace {

constexpr std::size_t kTokenBytes = 8192;  // risk tokens run to a few KiB
constexpr std::size_t kTextBytes = 256;    // channel, event ids, addresses, names

// The members the game fills for the backend's own records: checked for type and size, not
// otherwise used.
void CheckInformational(const Json& request, std::initializer_list<std::string_view> names) {
  // The values read are dropped. The larger limit is for RiskCheck, which passes "blackBox"
  // through here instead of reading it as a token.
  for (const auto name : names) {
    OptionalText(request, name, name == "blackBox" ? kTokenBytes : kTextBytes);
  }
}

// A refusal goes out with its own code and message, and `mid` is used for success alone. `build`
// runs only when there is a value, so it never has to handle a refusal.
template <typename T, typename Build>
std::string ReplyTo(Protocol mid, const Outcome<T>& outcome, Build build) {
  if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
    return ErrorReply(refusal->code, refusal->msg);
  }
  return SuccessReply(mid, build(std::get<T>(outcome)));
}

// Ties the number in a request to the ledger kind that is granted and the id that is answered.
// Rows are found by `type`, so two of them may share a reply id.
struct RewardKind {
  std::int64_t type;  // the request's `type`
  LedgerKind kind;
  Protocol reply;  // the id the game listens on for this packet
};

// The newcomer red packet travels with the bubble id, so it is answered as one.
constexpr RewardKind kRewardKinds[] = {
    {1, LedgerKind::Bubble, Protocol::BUBBLE_RED},
    {2, LedgerKind::Bottom, Protocol::BOTTOM_RED},
    {3, LedgerKind::FruitSlice, Protocol::FRUIT_SLICE},
    {4, LedgerKind::Other, Protocol::OTHER_RED},
    {5, LedgerKind::NewcomerRed, Protocol::BUBBLE_RED},
};

// A refusal that tells a prober something: an unknown account, or a token that does not
// vouch for the account named.
bool IsProbeReply(std::string_view reply) {
  // Works on the finished text, so it depends on the exact member order and spacing that
  // ErrorReply writes. If that changed, nothing would match and misses would silently go
  // uncounted.
  constexpr std::string_view kRefusal = R"({"mid":11,"message":{"code":40)";
  if (!reply.starts_with(kRefusal) || reply.size() < kRefusal.size() + 2) return false;
  const char digit = reply[kRefusal.size()];
  // The digit completes the code, so 401, 403 and 404 count while 400 does not. The comma proves
  // that the code ends there: 4010 has a "0" in that place and fails.
  return reply[kRefusal.size() + 1] == ',' && (digit == '1' || digit == '3' || digit == '4');
}

// The member whose name or text holds a NUL, at any depth: C strings further on (logs, the
// console, another storage's driver) would cut it short, so it is refused, never passed on.
std::optional<std::string> MemberWithNul(const Json& value, const std::string& name = {}) {
  // Searches for the character '\0', as a search for the literal "\0" would look for an empty
  // string and match everywhere.
  const auto hasNul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  if (value.is_string() && hasNul(value.get_ref<const std::string&>())) return name;
  if (value.is_object()) {
    for (const auto& item : value.items()) {
      // A key holding the NUL cannot be quoted in the error, so the enclosing member is named, or
      // plain "name" at the top level.
      if (hasNul(item.key())) return name.empty() ? "name" : name;
      if (auto inner = MemberWithNul(item.value(), item.key())) return inner;
    }
  }
  if (value.is_array()) {
    for (const auto& item : value) {
      // Elements have no name of their own, so they pass on the name of their array.
      if (auto inner = MemberWithNul(item, name)) return inner;
    }
  }
  return std::nullopt;
}

// The caller's range check lets 0 to 255 through; of these, only 1 to 5 have a row, and the rest
// become a 400 naming "type".
const RewardKind& RewardKindOf(std::int64_t type) {
  for (const auto& kind : kRewardKinds) {
    if (kind.type == type) return kind;
  }
  throw BadRequest("type");
}

}  // namespace

// Every handler has this one signature, so that a single table can hold them all.
struct BackendProtocol::Route {
  std::string_view path;
  std::string (BackendProtocol::*handler)(const Json&, const Caller& caller);
};

const std::vector<BackendProtocol::Route>& BackendProtocol::Routes() {
  // Built on first use and shared by all threads afterwards, read only. A new row is enough to
  // make a path served, since BackendServer gets its list from Paths.
  static const std::vector<Route> routes = {
      {wire::kPathLogin, &BackendProtocol::Login},
      {wire::kPathUserMessage, &BackendProtocol::TokenLogin},
      {wire::kPathReward, &BackendProtocol::GetReward},
      {wire::kPathSavingPot, &BackendProtocol::SavingPot},
      {wire::kPathNewcomerPackage, &BackendProtocol::NewcomerPackage},
      {wire::kPathWithdrawRecords, &BackendProtocol::WithdrawRecords},
      {wire::kPathReturnMoney, &BackendProtocol::ReturnMoney},
      {wire::kPathGetNow, &BackendProtocol::GetNow},
      {wire::kPathWithdrawCounts, &BackendProtocol::WithdrawCounts},
      {wire::kPathBubbleCount, &BackendProtocol::BubbleCount},
      {wire::kPathRiskCheck, &BackendProtocol::RiskCheck},
  };
  return routes;
}

// The window is 60,000 ms, to match a limit counted per minute.
BackendProtocol::BackendProtocol(Economy& economy, std::string publicUrl)
    : m_Economy(economy),
      m_PublicUrl(std::move(publicUrl)),
      m_Misses(economy.GetRules().limits.unknownUidsPerAddressPerMinute, 60'000) {}

std::vector<std::string_view> BackendProtocol::Paths() {
  std::vector<std::string_view> paths;
  for (const auto& route : Routes()) paths.push_back(route.path);
  return paths;
}

std::string BackendProtocol::AvatarUrl(std::int64_t uid) const {
  return fmt::format("{}avatar/{}.bmp", m_PublicUrl, uid);
}

std::string BackendProtocol::Answer(std::string_view path, std::string_view body, Caller caller) {
  const auto route = std::find_if(Routes().begin(), Routes().end(),
                                  [&](const Route& r) { return r.path == path; });
  if (route == Routes().end()) return ErrorReply(404, "接口不存在");
  // Only the clock query is meaningful without a body.
  const Json request = body.empty() && route->handler == &BackendProtocol::GetNow
                           ? Json::object()
                           : Json::parse(body, nullptr, false);
  // Parsing without exceptions turns broken text into a discarded value, which is not an object.
  // One test thus covers bad JSON, an empty body and valid JSON of another type, such as a list.
  if (!request.is_object()) return ErrorReply(400, "请求格式错误");
  if (const auto member = MemberWithNul(request)) {
    return ErrorReply(400, fmt::format("请求参数错误：{}", *member));
  }
  // Presence alone counts, whatever the type of the value. A login by code normally carries no
  // uid, so it is neither marked nor charged.
  const bool namesAccount = request.contains("uid");
  // One reading of the clock serves both limiter calls, so the check and the charge use the same
  // moment.
  const std::int64_t now = m_Economy.Now();
  // An address over its limit is not refused here. The mark travels with the caller, and the
  // decision is left to Economy, which can still serve a player with a good token.
  caller.probing = namesAccount && !m_Misses.Allows(caller.address, now);
  try {
    std::string reply = (this->*(route->handler))(request, caller);
    // Charged only after the outcome is known, so successful requests cost nothing, and neither do
    // those that end in an exception.
    if (namesAccount && IsProbeReply(reply)) m_Misses.Take(caller.address, now);
    return reply;
  } catch (const BadRequest& bad) {
    return ErrorReply(400, fmt::format("请求参数错误：{}", bad.what()));
  } catch (const StoreUnavailable& lost) {
    // The job's transaction never committed; the next request opens a new connection.
    fmt::print(stderr, "[backend] {} refused: {}\n", path, lost.what());
    return ErrorReply(503, "服务器维护中，请稍后再试");
  } catch (const std::exception& fault) {
    // The detail goes to the log only; the client gets a general text. This clause must stay last,
    // because clauses are tried in order and it would swallow the more specific ones.
    fmt::print(stderr, "[backend] {} failed: {}\n", path, fault.what());
    return ErrorReply(500, "服务器繁忙，请稍后再试");
  }
}

std::string BackendProtocol::Login(const Json& request, const Caller& caller) {
  // Only the code is required. No uid is read: the account comes back from Economy, and the avatar
  // address is built from it.
  const std::string code = RequireText(request, "code", kTokenBytes);
  const std::string channel = OptionalText(request, "channel", kTextBytes);
  const std::string token = OptionalText(request, "blackBox", kTokenBytes);
  CheckInformational(request, {"eventId", "eventType", "ipAddress", "appId", "appName"});
  return ReplyTo(Protocol::LOGIN, m_Economy.LoginByCode(code, token, channel, caller),
                 [&](const AccountState& s) { return LoginData(s, AvatarUrl(s.account.uid)); });
}

std::string BackendProtocol::TokenLogin(const Json& request, const Caller& caller) {
  const std::int64_t uid = RequireUid(request);
  const std::string token = OptionalText(request, "blackBox", kTokenBytes);
  CheckInformational(request, {"eventId", "eventType", "ipAddress"});
  return ReplyTo(
      Protocol::USER_MESSAGE, m_Economy.LoginByUid(uid, token, caller),
      [&](const AccountState& s) { return UserMessageData(s, AvatarUrl(s.account.uid)); });
}

std::string BackendProtocol::GetReward(const Json& request, const Caller& caller) {
  const RewardKind& reward = RewardKindOf(RequireInt(request, "type", 0, 255));
  GrantRequest grant;
  grant.uid = RequireUid(request);
  grant.kind = reward.kind;
  CheckInformational(request, {"channel", "eventId", "eventType", "ipAddress", "appName"});
  // The fruit slice reward is the one kind that reads no token from the body; it carries the
  // amount claimed instead.
  if (reward.kind == LedgerKind::FruitSlice) {
    grant.claim = RequireInt(request, "redPacket");
    grant.adId = RequireInt(request, "adId");
  } else {
    // The risk token is fresh for every request the game sends: it is what makes a grant
    // unique, names the device and the video it follows.
    grant.token = OptionalText(request, "blackBox", kTokenBytes);
    // Read as optional and tested here so that a missing token gives 401 and not the 400 of a
    // missing field. That 401 also counts as a miss for the address.
    if (grant.token.empty()) return ErrorReply(401, "风控校验失败，请稍后再试");
    // The bottom and newcomer packets carry no ad id, so `adId` keeps its default for them.
    if (reward.kind == LedgerKind::Bubble || reward.kind == LedgerKind::Other) {
      grant.adId = RequireInt(request, "adId");
    }
  }
  return ReplyTo(reward.reply, m_Economy.Grant(grant, caller), RedPacketData);
}

std::string BackendProtocol::SavingPot(const Json& request, const Caller& caller) {
  return ReplyTo(Protocol::SAVING_POT, m_Economy.TakeSavingPot(RequireUid(request), caller),
                 SavingPotData);
}

std::string BackendProtocol::NewcomerPackage(const Json& request, const Caller& caller) {
  const std::int64_t uid = RequireUid(request);
  CheckInformational(request, {"channel"});
  return ReplyTo(Protocol::NEWCOMER_PACKAGE, m_Economy.TakeNewcomerPackage(uid, caller),
                 NewcomerPackageData);
}

std::string BackendProtocol::WithdrawRecords(const Json& request, const Caller& caller) {
  return ReplyTo(Protocol::WITHDRAW_DEPOSIT_MESSAGE,
                 m_Economy.WithdrawRecords(RequireUid(request), caller), WithdrawRecordsData);
}

std::string BackendProtocol::ReturnMoney(const Json& request, const Caller& caller) {
  const std::int64_t uid = RequireUid(request);
  // The upper bound keeps the cast to int exact; without it, a large number could turn into a
  // different option.
  const auto option = static_cast<int>(RequireInt(request, "returnMoneyId", 0, INT32_MAX));
  const auto type = static_cast<int>(RequireInt(request, "type", 0, INT32_MAX));
  CheckInformational(request, {"channel", "appId"});
  return ReplyTo(Protocol::RETURN_MONEY, m_Economy.Withdraw(uid, option, type, caller),
                 ReturnMoneyData);
}

// Cannot be refused, so it skips ReplyTo. The unnamed parameters are there to fit the route
// table's signature.
std::string BackendProtocol::GetNow(const Json&, const Caller&) {
  Json data;
  data["nowTime"] = m_Economy.Now();
  return SuccessReply(Protocol::GET_NOW, data);
}

std::string BackendProtocol::WithdrawCounts(const Json& request, const Caller& caller) {
  return ReplyTo(Protocol::RETURN_MONEY_DATA,
                 m_Economy.RemainingWithdrawCounts(RequireUid(request), caller),
                 WithdrawCountsData);
}

std::string BackendProtocol::BubbleCount(const Json& request, const Caller& caller) {
  return ReplyTo(Protocol::QI_PAO_MESSAGE, m_Economy.StateOfAccount(RequireUid(request), caller),
                 [](const AccountState& s) {
                   Json data;
                   data["qiPaoCount"] = s.bubbleLeft;
                   return data;
                 });
}

// The device check has no record of its own on the game's side: any known account passes.
std::string BackendProtocol::RiskCheck(const Json& request, const Caller& caller) {
  // The token in the body is only checked for size here and is not handed to Economy, unlike in
  // the logins.
  const std::int64_t uid = RequireUid(request);
  CheckInformational(request, {"eventId", "eventType", "blackBox", "ipAddress"});
  return ReplyTo(Protocol::YI_DUN_CHECK, m_Economy.StateOfAccount(uid, caller),
                 [](const AccountState&) { return Json::object(); });
}

}  // namespace redslice::backend
