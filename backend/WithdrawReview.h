#pragma once

#include <string>
#include <vector>

#include "BackendServer.h"

namespace redslice::backend {

// The operator's command line over held withdrawals: "list" prints every withdrawal (id,
// account, option, amount, state, time), "approve ID" pays a pending one out and "reject ID"
// gives its money back; each decision is a ledger row. Returns the exit code (0 done, 1 the
// withdrawal is unknown or not pending).
int RunWithdrawReview(const BackendConfig& config, const std::vector<std::string>& review);

}  // namespace redslice::backend
