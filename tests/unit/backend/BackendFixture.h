#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendProcess.h"
#include "BackendServer.h"
#include "tests/support/TestDatabase.h"

namespace redslice::backend::test {

using Json = nlohmann::ordered_json;

// 2024-03-01 10:00:00 UTC; the test rules count days in UTC.
constexpr std::int64_t kStartMs = 1'709'287'200'000;
constexpr std::int64_t kDayMs = 86'400'000;

// Rules for tests: UTC days, otherwise the built-in table unless a test passes its own
// overrides. The request rates are raised, and level ends not paced to play, under every
// test's rules (tests of the rates set theirs), so that a scripted session is not cut short by
// them.
constexpr const char* kTestRules = R"({"utcOffsetMinutes": 0})";
constexpr const char* kTestRates = R"({"limits": {"grantsPerAccountPerMinute": 100000,
  "grantsPerDevicePerMinute": 100000, "signupsPerAddressPerHour": 100000,
  "unknownUidsPerAddressPerMinute": 100000},
  "fruitSlice": {"perMinute": 100000, "pacedToPlay": false}})";

// The backend in-process on a free loopback port, with a temporary database and a clock the
// test moves.
class BackendFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void StartServer(const std::string& rules = kTestRules);
  void StopServer();
  void AdvanceDays(int days) { m_Now += days * kDayMs; }

  // POSTs `body` (dumped) to `path` and parses the reply; fails the test on a transport error.
  // Like the game, it carries a fresh risk token of the named account's device in the
  // "X-Risk-Token" header (none for an account that never logged in here).
  Json Post(const std::string& path, const Json& body);
  // As Post, with `header` as the "X-Risk-Token" header (none when empty).
  Json PostWithHeader(const std::string& path, const Json& body, const std::string& header);
  Json PostText(const std::string& path, const std::string& body, int* httpStatus = nullptr,
                const std::string& header = {});

  // Logs in from the device named `device` (a fresh signed code) and returns the account id.
  std::int64_t Login(const std::string& device);
  // The login request as the game builds it, with a code and a token signed for `device`.
  Json LoginRequest(const std::string& device);
  // Signs for the device named `device`, with the backend's key.
  DeviceSigner Signer(const std::string& device) const;
  // A grant request exactly as the game builds it for `type`; `token` is its blackBox.
  static Json GrantRequest(std::int64_t uid, int type, const std::string& token,
                           std::int64_t adId = 946);
  Json Grant(std::int64_t uid, int type, const std::string& token, std::int64_t adId = 946);
  Json Balances(std::int64_t uid);  // the token-login data
  // A risk token never sent before, from the device of the last login, after a fresh
  // completed view of ad unit 946: what the native layer hands out after a video.
  std::string FreshToken() const;
  // A token for the device of account `uid`, from the last login of it.
  std::string TokenFor(std::int64_t uid) const;

  LedgerAudit Audit() { return m_Server->GetStore().Audit(); }
  // The backend's --db value (an SQLite file or a PostgreSQL address) and its key file.
  const std::string& DbTarget() const { return m_Database->Target(); }
  std::vector<std::string> DbArgs() const { return m_Database->Args(); }
  int Port() const { return m_Port; }

  std::filesystem::path m_Dir;
  std::unique_ptr<testing_support::TestDatabase> m_Database;
  std::atomic<std::int64_t> m_Now = kStartMs;
  std::unique_ptr<BackendServer> m_Server;
  std::thread m_ServeThread;
  int m_Port = 0;
  std::string m_Key;
  std::string m_WavesPath;  // the launch table the server paces level ends by; empty: the game's
  std::vector<std::string> m_TrustedProxies;
  std::map<std::int64_t, std::string> m_Devices;  // uid -> device it logged in from
  std::string m_LastDevice;
};

// Member names of a JSON object, in order.
std::vector<std::string> Keys(const Json& object);
// The `data` of a success reply after checking its mid; the error `message` of a mid 11 reply.
Json DataOf(const Json& reply, int mid);
int ErrorCodeOf(const Json& reply);

}  // namespace redslice::backend::test
