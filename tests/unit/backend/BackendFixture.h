#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendServer.h"

namespace redslice::backend::test {

using Json = nlohmann::ordered_json;

// 2024-03-01 10:00:00 UTC; the test rules count days in UTC.
constexpr std::int64_t kStartMs = 1'709'287'200'000;
constexpr std::int64_t kDayMs = 86'400'000;

// Rules for tests: UTC days and a fixed seed, otherwise the built-in table unless a test
// passes its own overrides.
constexpr const char* kTestRules = R"({"utcOffsetMinutes": 0})";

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
  Json Post(const std::string& path, const Json& body);
  Json PostText(const std::string& path, const std::string& body, int* httpStatus = nullptr);

  // Logs in with `code` and returns the account id.
  std::int64_t Login(const std::string& code);
  // A grant request exactly as the game builds it for `type`; `token` is its blackBox.
  static Json GrantRequest(std::int64_t uid, int type, const std::string& token,
                           std::int64_t adId = 946);
  Json Grant(std::int64_t uid, int type, const std::string& token, std::int64_t adId = 946);
  Json Balances(std::int64_t uid);  // the token-login data
  // A risk token never sent before, as the platform layer hands out for every request.
  std::string FreshToken() { return "rise-token-" + std::to_string(++m_TokenCounter); }

  LedgerAudit Audit() { return m_Server->GetStore().Audit(); }
  int Port() const { return m_Port; }

  std::filesystem::path m_Dir;
  std::atomic<std::int64_t> m_Now = kStartMs;
  std::unique_ptr<BackendServer> m_Server;
  std::thread m_ServeThread;
  int m_Port = 0;
  int m_TokenCounter = 0;
};

// Member names of a JSON object, in order.
std::vector<std::string> Keys(const Json& object);
// The `data` of a success reply after checking its mid; the error `message` of a mid 11 reply.
Json DataOf(const Json& reply, int mid);
int ErrorCodeOf(const Json& reply);

}  // namespace redslice::backend::test
