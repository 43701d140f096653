#include "BackendOptions.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Database.h"

namespace redslice::backend {

namespace {

constexpr std::size_t kMaxRulesBytes = 1024 * 1024;

template <typename T>
bool ParseNumber(const std::string& text, T min, T max, T& out) {
  T value{};
  const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (rc != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

bool IsIpAddress(const std::string& text) {
  in6_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

bool ReadRules(const std::string& path, std::string& text, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = fmt::format("cannot read rules file '{}'", path);
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  if (text.size() > kMaxRulesBytes) {
    error = fmt::format("rules file '{}' is larger than 1 MiB", path);
    return false;
  }
  return true;
}

// One option and its value; false with `error` set when the value is bad.
bool Apply(BackendConfig& config, const std::string& name, const std::string& value,
           std::string& error) {
  bool ok = true;
  if (name == "--port") {
    ok = ParseNumber(value, 0, 65535, config.port);
  } else if (name == "--db") {
    config.dbPath = value;
    if (LooksLikeAddress(value) && !IsPostgresAddress(value)) {
      error = fmt::format(
          "--db '{}' is an address this backend does not serve: give an SQLite "
          "file or a postgresql:// address",
          RedactedAddress(value));
      return false;
    }
    ok = !value.empty();
  } else if (name == "--db-connections") {
    ok = ParseNumber(value, 1, 1000, config.dbConnections);
  } else if (name == "--host") {
    config.host = value;
    ok = !value.empty();
  } else if (name == "--public-url") {
    config.publicUrl = value;
    ok = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
  } else if (name == "--rules") {
    return ReadRules(value, config.rulesText, error);
  } else if (name == "--key") {
    config.keyPath = value;
    ok = !value.empty();
  } else if (name == "--levels") {
    config.levelsPath = value;
    ok = !value.empty();
  } else if (name == "--waves") {
    config.wavesPath = value;
    ok = !value.empty();
  } else if (name == "--max-connections-per-address") {
    ok = ParseNumber(value, 1, 100'000, config.limits.maxConnectionsPerAddress);
  } else if (name == "--max-connections") {
    ok = ParseNumber(value, 1, 1'000'000, config.limits.maxConnections);
  } else if (name == "--trusted-proxy") {
    config.limits.trustedProxies.push_back(value);
    ok = IsIpAddress(value);
  } else if (name == "--seed") {
    ok = ParseNumber<std::uint64_t>(value, 0, UINT64_MAX, config.seed);
  } else if (name == "--threads") {
    ok = ParseNumber(value, 1, 1024, config.threads);
  } else if (name == "--web-root") {
    config.webRoot = value;
    std::error_code ec;
    ok = std::filesystem::is_directory(value, ec);
  } else {
    error = fmt::format("unknown option '{}'", name);
    return false;
  }
  if (!ok) error = fmt::format("bad value '{}' for {}", value, name);
  return ok;
}

bool ValidReview(const std::vector<std::string>& review) {
  if (review.size() == 1) return review[0] == "list";
  std::int64_t id = 0;
  return review.size() == 2 && (review[0] == "approve" || review[0] == "reject") &&
         ParseNumber<std::int64_t>(review[1], 1, INT64_MAX, id);
}

}  // namespace

std::string BackendUsage() {
  return "usage: redslice-backend --port P --db FILE|postgresql://... [--host 127.0.0.1]\n"
         "                        [--public-url URL] [--key FILE] [--levels FILE] [--waves FILE]\n"
         "                        [--rules FILE] [--seed N] [--threads N] [--db-connections N]\n"
         "                        [--max-connections N] [--max-connections-per-address N]\n"
         "                        [--trusted-proxy ADDR]...\n"
         "                        [--web-root DIR] [--web-attestation]\n"
         "       redslice-backend --db FILE|postgresql://... [--key FILE]\n"
         "                        withdrawals list|approve ID|reject ID\n"
         "       redslice-backend --help\n";
}

std::optional<BackendCommand> ParseBackendOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  BackendCommand command;
  BackendConfig& config = command.config;
  config.seed = std::random_device{}();
  bool sawPort = false;
  if (std::find_if(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "--help" || arg == "-h";
      }) != args.end()) {
    command.help = true;
    return command;
  }
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (args[i] == "withdrawals") {
      command.review.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      if (!ValidReview(command.review)) {
        error = "withdrawals needs list, approve ID or reject ID";
        return std::nullopt;
      }
      sawPort = true;  // a review serves nothing
      break;
    }
    // The one option without a value.
    if (args[i] == "--web-attestation") {
      config.webAttestation = true;
      --i;  // the loop steps over a value this option does not have
      continue;
    }
    if (i + 1 >= args.size()) {
      error = fmt::format("option '{}' needs a value", args[i]);
      return std::nullopt;
    }
    if (!Apply(config, args[i], args[i + 1], error)) return std::nullopt;
    sawPort = sawPort || args[i] == "--port";
  }
  if (!sawPort || config.dbPath.empty()) {
    error = "--port and --db are required";
    return std::nullopt;
  }
  // Instances sharing one database share its key: there is no file beside an address.
  if (IsPostgresAddress(config.dbPath) && config.keyPath.empty()) {
    error = "--key is required with a postgresql:// --db";
    return std::nullopt;
  }
  return command;
}

}  // namespace redslice::backend
