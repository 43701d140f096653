#pragma once

#include <istream>
#include <string>
#include <vector>

#include "BackendServer.h"

namespace redslice::backend {

// The operator's command line. "withdrawals list" prints every withdrawal (id, account,
// option, amount, state, time), "withdrawals approve ID" pays a pending one out and
// "withdrawals reject ID" gives its money back (each decision a ledger row naming the
// operator "command line"); "suspend UID" / "unsuspend UID" stop or restart an account's
// grants and withdrawals; "admin-password [NAME]" sets a console operator's password from the
// first line of `input` (operator "admin" by default). Returns the exit code (0 done, 1 the
// withdrawal or account is unknown, the withdrawal not pending, or the password empty).
int RunWithdrawReview(const BackendConfig& config, const std::vector<std::string>& review,
                      std::istream& input);

}  // namespace redslice::backend
