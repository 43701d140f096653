/*
 * Carries out one operator command on the economy of a freshly built backend: it either prints the
 * withdrawal rows or settles one row by its id, then turns the outcome into printed text and an
 * exit code.
 */
#include "WithdrawReview.h"

#include <fmt/format.h>

#include <cstdio>

namespace redslice::backend {

namespace {

void PrintRow(const Withdrawal& row) {
  // Amounts are stored in ten-thousandths of a yuan, so 3000 prints as 0.30.
  fmt::print("{}\tuid {}\toption {}\t{:.2f} yuan\t{}\t{}\n", row.id, row.uid, row.optionId,
             double(row.amount) / 10000.0, WithdrawalStateName(row.state), row.createdAt);
}

}  // namespace

int RunWithdrawReview(const BackendConfig& config, const std::vector<std::string>& review) {
  BackendServer backend(config);
  Economy& economy = backend.GetEconomy();
  if (review[0] == "list") {
    const auto rows = economy.Withdrawals(std::nullopt);
    for (const auto& row : rows) PrintRow(row);
    fmt::print("{} withdrawals\n", rows.size());
    return 0;
  }
  // A decision needs its id in review[1]; "list" returns before this is read.
  const std::int64_t id = std::stoll(review[1]);
  const auto outcome =
      review[0] == "approve" ? economy.ApproveWithdrawal(id) : economy.RejectWithdrawal(id);
  if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
    fmt::print(stderr, "redslice-backend: {}\n", refusal->msg);
    return 1;
  }
  PrintRow(std::get<Withdrawal>(outcome));
  return 0;
}

}  // namespace redslice::backend
