#include "ProtocolWatch.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace redslice::backend {

namespace {

constexpr int kRowsPerAddressPerMinute = 30;
constexpr std::size_t kDeviceBytes = 128;

// The refusals of the risk checks; bad input (400), low balances (402), unknown accounts
// (404, counted by the probing limit) and store faults are not the operator's review.
bool IsRiskCode(int code) {
  return code == 401 || code == 403 || code == 409 || code == 429;
}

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
    const bool emptyLevelEnd =
        kind == "fruitSlice" && request.value("redPacket", std::int64_t{0}) <= 0;
    return emptyLevelEnd ? std::string_view() : kind;
  }
  if (path == "fruit/user/savingPot") {
    return data.value("returnMoneyStatus", false) ? "savingPot" : "";
  }
  if (path == "fruit/user/newcomerPackage") return "newcomerPackage";
  return {};
}

std::string TextMember(const Json& request, const char* name) {
  const auto it = request.find(name);
  return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ProtocolWatch::ProtocolWatch(Store& store, Economy& economy, Metrics& metrics)
    : m_Store(store),
      m_Economy(economy),
      m_Metrics(metrics),
      m_RowsPerAddress(kRowsPerAddressPerMinute, 60'000) {}

void ProtocolWatch::Saw(std::string_view path, std::string_view body, std::string_view reply,
                        std::string_view address) {
  try {
    const Json answer = Json::parse(reply, nullptr, false);
    if (!answer.is_object()) return;
    const Json request = Json::parse(body, nullptr, false);
    const Json& message = answer.value("message", Json::object());
    if (answer.value("mid", 0) != 11) {
      if (!request.is_object()) return;
      const std::string_view kind = PaidKind(path, request, message.value("data", Json::object()));
      if (!kind.empty()) m_Metrics.CountGrant(kind);
      return;
    }
    const int code = message.value("code", 0);
    m_Metrics.CountRefusal(path, code);
    if (!IsRiskCode(code) || !m_RowsPerAddress.Take(address, m_Economy.Now())) return;
    Keep(path, request.is_object() ? request : Json::object(), code, message.value("msg", ""),
         address);
  } catch (const std::exception& fault) {
    // The reply is already made; a lost refusal row is reported, never the request's failure.
    fmt::print(stderr, "[backend] keeping a refusal of {} failed: {}\n", path, fault.what());
  }
}

void ProtocolWatch::Keep(std::string_view path, const Json& request, int code,
                         std::string_view reason, std::string_view address) {
  RefusalRow row;
  const auto uid = request.find("uid");
  if (uid != request.end() && uid->is_number_integer()) row.uid = uid->get<std::int64_t>();
  // Only a device a valid mac vouches for is named; a forged token's claim is not evidence.
  std::string device = m_Economy.VerifiedDevice(TextMember(request, "blackBox"));
  if (device.empty()) device = m_Economy.VerifiedDevice(TextMember(request, "code"));
  row.device = device.substr(0, kDeviceBytes);
  row.address = std::string(address);
  row.path = std::string(path);
  row.code = code;
  row.reason = std::string(reason);
  row.createdAt = m_Economy.Now();
  m_Store.Run([&] {
    // A refusal naming an account that does not exist is kept without it.
    if (row.uid != 0 && !m_Store.FindAccount(row.uid)) row.uid = 0;
    if (row.device.empty() && row.uid != 0) row.device = m_Store.FindAccount(row.uid)->device;
    m_Store.AddRefusal(row);
    return true;
  });
}

}  // namespace redslice::backend
