/*
 * Turns an answered request into at most one metrics count, either a refusal or a paid grant. Saw
 * reads the reply first, because its mid tells refusals from successes, and parses the request
 * body only for a success. The path, with the request or the reply data, then decides the kind,
 * and an empty kind counts nothing.
 */
#include "ProtocolWatch.h"

#include <nlohmann/json.hpp>

#include "RequestFields.h"

namespace redslice::backend {

namespace {

// The type is used as an index, so 3 gives fruitSlice; slot 0 only fills the gap below 1. A
// missing, non-integer or out-of-range type gives an empty view.
std::string_view GrantKind(const Json& request) {
  static constexpr std::string_view kKinds[] = {"",           "bubble", "bottom",
                                                "fruitSlice", "other",  "newcomerRed"};
  const auto type = request.find("type");
  if (type == request.end() || !type->is_number_integer()) return {};
  const auto value = type->get<std::int64_t>();
  return value >= 1 && value <= 5 ? kKinds[value] : std::string_view();
}

// The ledger kind a successful reply paid, or nothing when it paid none.
std::string_view PaidKind(std::string_view path, const Json& request, const Json& data) {
  if (path == "fruit/user/getReward") {
    const std::string_view kind = GrantKind(request);
    const auto claim = request.find("redPacket");
    // A level end that claims nothing, such as redPacket 0, is answered with success yet must not
    // count as a grant.
    const bool emptyLevelEnd =
        kind == "fruitSlice" &&
        (claim == request.end() || !claim->is_number_integer() || claim->get<std::int64_t>() <= 0);
    return emptyLevelEnd ? std::string_view() : kind;
  }
  if (path == "fruit/user/savingPot") {
    const auto paid = data.find("returnMoneyStatus");
    return paid != data.end() && paid->is_boolean() && paid->get<bool>() ? "savingPot" : "";
  }
  if (path == "fruit/user/newcomerPackage") return "newcomerPackage";
  return {};
}

}  // namespace

void ProtocolWatch::Saw(std::string_view path, std::string_view body, std::string_view reply) {
  // The reply is this program's own JSON; the body was parsed once already and is capped.
  const Json answer = Json::parse(reply, nullptr, false);
  // Malformed text parses to a discarded value instead of throwing, and that value fails
  // is_object.
  if (!answer.is_object() || !answer.contains("message") || !answer["message"].is_object()) {
    return;
  }
  const Json& message = answer["message"];
  const auto mid = answer.find("mid");
  if (mid != answer.end() && mid->is_number_integer() && mid->get<int>() == 11) {
    const auto code = message.find("code");
    m_Metrics.CountRefusal(
        path, code != message.end() && code->is_number_integer() ? code->get<int>() : 0);
    return;
  }
  const Json request = Json::parse(body, nullptr, false);
  const auto data = message.find("data");
  if (!request.is_object() || data == message.end()) return;
  const std::string_view kind = PaidKind(path, request, *data);
  if (!kind.empty()) m_Metrics.CountGrant(kind);
}

}  // namespace redslice::backend
