#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BackendServer.h"

namespace redslice::backend {

// What the command line asks for: serving (`review` empty), or an operator's command
// (`review` holds its words: "withdrawals list", "withdrawals approve ID", "suspend UID",
// "admin-password NAME", ...).
struct BackendCommand {
  BackendConfig config;
  std::vector<std::string> review;
  bool help = false;  // --help or -h: the usage, nothing served
};

// The command line: `redslice-backend --port P --db FILE [options]` to serve, or
// `redslice-backend --db FILE withdrawals list|approve ID|reject ID`. On a bad line returns
// nothing and fills `error`.
std::optional<BackendCommand> ParseBackendOptions(const std::vector<std::string>& args,
                                                  std::string& error);
std::string BackendUsage();

}  // namespace redslice::backend
