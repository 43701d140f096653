/*
 * Carries out one operator command against a backend built from the given config and turns the
 * result into an exit code. The first word picks the branch: withdrawals and passwords have their
 * own helpers, and whatever remains is handled as a change to an account's suspension. Arguments
 * are indexed without a length check, except the optional operator name, so the caller must pass a
 * complete command.
 */
#include "WithdrawReview.h"

#include <fmt/format.h>

#include <cstdio>

#include "OperatorAuth.h"

namespace redslice::backend {

namespace {

constexpr const char* kCommandLineOperator = "command line";

// Amounts are stored in ten-thousandths of a yuan: 12300 prints as 1.23 yuan.
void PrintRow(const Withdrawal& row) {
  fmt::print("{}\tuid {}\toption {}\t{:.2f} yuan\t{}\t{}\n", row.id, row.uid, row.optionId,
             double(row.amount) / 10000.0, WithdrawalStateName(row.state), row.createdAt);
}

int Fail(std::string_view message) {
  fmt::print(stderr, "redslice-backend: {}\n", message);
  return 1;
}

int ReviewWithdrawals(Economy& economy, const std::vector<std::string>& review) {
  if (review[1] == "list") {
    const auto rows = economy.Withdrawals(std::nullopt);
    for (const auto& row : rows) PrintRow(row);
    fmt::print("{} withdrawals\n", rows.size());
    return 0;
  }
  // Any word but "list" needs an id here, and std::stoll throws when the text doesn't start with a
  // number.
  const std::int64_t id = std::stoll(review[2]);
  // Every word other than "approve" rejects.
  const auto outcome = review[1] == "approve" ? economy.ApproveWithdrawal(id, kCommandLineOperator)
                                              : economy.RejectWithdrawal(id, kCommandLineOperator);
  if (const auto* refusal = std::get_if<Refusal>(&outcome)) return Fail(refusal->msg);
  PrintRow(std::get<Withdrawal>(outcome));
  return 0;
}

int SetPassword(Store& store, Economy& economy, const std::string& name, std::istream& input) {
  std::string password;
  std::getline(input, password);
  // std::getline drops only the '\n', so input with CRLF line ends would otherwise hash "secret\r"
  // instead of "secret".
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) return Fail("admin-password reads the new password from stdin");
  const std::string record = HashOperatorPassword(password);
  store.Run([&] {
    store.SetOperatorPassword(name, record, economy.Now());
    return true;
  });
  fmt::print("operator '{}' has a new password\n", name);
  return 0;
}

}  // namespace

int RunWithdrawReview(const BackendConfig& config, const std::vector<std::string>& review,
                      std::istream& input) {
  BackendServer backend(config);
  Economy& economy = backend.GetEconomy();
  const std::string& verb = review[0];
  if (verb == "withdrawals") return ReviewWithdrawals(economy, review);
  if (verb == "admin-password") {
    return SetPassword(backend.GetStore(), economy, review.size() > 1 ? review[1] : "admin", input);
  }
  const std::int64_t uid = std::stoll(review[1]);
  // Any verb that reaches this point and isn't "suspend" lifts the suspension.
  const bool suspend = verb == "suspend";
  if (!economy.SetSuspended(uid, suspend)) return Fail(fmt::format("no account {}", uid));
  fmt::print("account {} {}\n", uid, suspend ? "suspended" : "active");
  return 0;
}

}  // namespace redslice::backend
