#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BackendServer.h"

namespace redslice::backend {

// The command line: `redslice-backend --port P --db FILE [--host H] [--public-url URL]
// [--rules FILE] [--seed N] [--threads N]`. On a bad line returns nothing and fills `error`.
std::optional<BackendConfig> ParseBackendOptions(const std::vector<std::string>& args,
                                                 std::string& error);
std::string BackendUsage();

}  // namespace redslice::backend
