/*
 * Turns the command line into a BackendCommand, or into nothing plus an error text that main
 * prints above the usage. ParseBackendOptions walks the words from left to right: a switch takes
 * one word, any other option takes two and goes through Apply, and a command word takes all that
 * is left and ends the walk. Apply writes straight into the config and checks as it goes, so a
 * failed parse leaves a half-filled config that is dropped with the command. Rules that join
 * several options are checked after the walk, which lets options come in any order.
 */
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

// Accepts the text only if the whole of it is a number from min to max; `out` stays untouched
// otherwise. from_chars takes no leading space or plus sign and reports overflow, and comparing
// `end` with the end of the text refuses leftovers, so "80x", "" and " 80" all fail.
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

// Takes literal IPv4 or IPv6 addresses only, never host names. The in6_addr is merely scratch
// space, large enough for either family.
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
  // Exactly 1,048,576 bytes still passes. The check follows the read, so an oversized file is held
  // in memory once before it is refused.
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
    // This refusal returns early with its own text, since the general message at the end would
    // print the value unredacted.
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
    // Returned directly because ReadRules has already set a more exact error than the general one
    // below.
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
    // Each use of the option adds one more address, where a repeat of the others replaces the
    // earlier value.
    config.limits.trustedProxies.push_back(value);
    ok = IsIpAddress(value);
  } else if (name == "--seed") {
    // The type is spelled out because 0 and UINT64_MAX differ in type and would make the deduction
    // of T fail.
    ok = ParseNumber<std::uint64_t>(value, 0, UINT64_MAX, config.seed);
  } else if (name == "--threads") {
    ok = ParseNumber(value, 1, 1024, config.threads);
  } else if (name == "--web-root") {
    config.webRoot = value;
    // The error_code overload makes a missing or unreadable path a plain false instead of an
    // exception.
    std::error_code ec;
    ok = std::filesystem::is_directory(value, ec);
  } else if (name == "--metrics") {
    ok = value == "off" || value == "loopback" || value == "admin";
    // An unknown word also lands on Off here, but `ok` is already false by then and the option is
    // refused.
    config.metrics = value == "loopback" ? MetricsAccess::Loopback
                     : value == "admin"  ? MetricsAccess::Login
                                         : MetricsAccess::Off;
  } else {
    error = fmt::format("unknown option '{}'", name);
    return false;
  }
  if (!ok) error = fmt::format("bad value '{}' for {}", value, name);
  return ok;
}

// Only checks the form: "7" passes while "0", "-3" and "7a" fail. The number itself is thrown away
// and the command keeps the text.
bool IsId(const std::string& text) {
  std::int64_t id = 0;
  return ParseNumber<std::int64_t>(text, 1, INT64_MAX, id);
}

// The operator's commands: "withdrawals list|approve ID|reject ID", "suspend UID",
// "unsuspend UID", "admin-password [NAME]".
bool ValidReview(const std::vector<std::string>& review) {
  // There is always a first word, because the caller starts the list at the command word it found.
  const std::string& verb = review[0];
  if (verb == "withdrawals") {
    if (review.size() == 2) return review[1] == "list";
    return review.size() == 3 && (review[1] == "approve" || review[1] == "reject") &&
           IsId(review[2]);
  }
  if (verb == "suspend" || verb == "unsuspend") return review.size() == 2 && IsId(review[1]);
  // A given name must have 1 to 64 bytes. Any verb without a branch above also ends here and is
  // refused.
  return verb == "admin-password" && review.size() <= 2 &&
         (review.size() == 1 || (!review[1].empty() && review[1].size() <= 64));
}

// Keep these words in step with ValidReview: one added only here would be recognised and then
// refused as a bad command.
bool IsCommand(const std::string& word) {
  return word == "withdrawals" || word == "suspend" || word == "unsuspend" ||
         word == "admin-password";
}

}  // namespace

std::string BackendUsage() {
  return "usage: redslice-backend --port P --db FILE|postgresql://... [--host 127.0.0.1]\n"
         "                        [--public-url URL] [--key FILE] [--levels FILE] [--waves FILE]\n"
         "                        [--rules FILE] [--seed N] [--threads N] [--db-connections N]\n"
         "                        [--max-connections N] [--max-connections-per-address N]\n"
         "                        [--trusted-proxy ADDR]...\n"
         "                        [--no-admin] [--metrics off|loopback|admin]\n"
         "                        [--web-root DIR] [--web-attestation]\n"
         "       redslice-backend --db FILE|postgresql://... [--key FILE]\n"
         "                        withdrawals list|approve ID|reject ID\n"
         "                        | suspend UID | unsuspend UID\n"
         "                        | admin-password [NAME]   (the password on stdin)\n"
         "       redslice-backend --help\n";
}

std::optional<BackendCommand> ParseBackendOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  BackendCommand command;
  BackendConfig& config = command.config;
  // Set before the walk so that --seed can replace it.
  config.seed = std::random_device{}();
  bool sawPort = false;
  // Help wins wherever it stands, even in the place of a value or on an otherwise bad line, as in
  // "--db --help".
  if (std::find_if(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "--help" || arg == "-h";
      }) != args.end()) {
    command.help = true;
    return command;
  }
  for (std::size_t i = 0; i < args.size();) {
    // Only words in an option's place are tested, so "--db suspend" names a database file and
    // starts no command.
    if (IsCommand(args[i])) {
      // Everything after the command word belongs to it, so options must come first: "suspend 5
      // --key k" gives four words and is refused.
      command.review.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      if (!ValidReview(command.review)) {
        error = fmt::format("bad {} command", args[i]);
        return std::nullopt;
      }
      sawPort = true;  // a command serves nothing
      break;
    }
    if (args[i] == "--no-admin") {
      config.admin = false;
      ++i;  // a switch without a value
      continue;
    }
    if (args[i] == "--web-attestation") {
      config.webAttestation = true;
      ++i;  // a switch without a value
      continue;
    }
    // The switches are handled above this test because they may be the last word on the line.
    if (i + 1 >= args.size()) {
      error = fmt::format("option '{}' needs a value", args[i]);
      return std::nullopt;
    }
    if (!Apply(config, args[i], args[i + 1], error)) return std::nullopt;
    // A flag is needed because 0 is a valid port and cannot stand for "not given".
    sawPort = sawPort || args[i] == "--port";
    i += 2;
  }
  if (!sawPort || config.dbPath.empty()) {
    error = "--port and --db are required";
    return std::nullopt;
  }
  if (!config.admin && config.metrics == MetricsAccess::Login) {
    error = "--metrics admin needs the console (drop --no-admin)";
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
