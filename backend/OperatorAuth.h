#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Clock.h"

namespace redslice::backend {

// An operator's password as stored: "scrypt$N$r$p$<salt hex>$<key hex>", a fresh random salt
// each time. scrypt is slow and memory-hard on purpose: a stolen database does not give the
// password back cheaply.
std::string HashOperatorPassword(std::string_view password);
// Constant-time over the derived key; false for a malformed record.
bool CheckOperatorPassword(std::string_view password, std::string_view record);
// A password for the first run: 24 random hex digits.
std::string NewOperatorPassword();
// Equal strings, compared in time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

struct OperatorSession {
  std::string name;
  std::string csrf;  // the token every form of this session carries
};

// Logged-in operators, by the digest of their cookie (the cookie itself is never kept). A
// session ends after 30 idle minutes or 12 hours, whichever comes first. Thread-safe.
class OperatorSessions {
 public:
  static constexpr std::int64_t kIdleMs = 30 * 60'000;
  static constexpr std::int64_t kLifetimeMs = 12 * 3'600'000;

  explicit OperatorSessions(Clock clock) : m_Clock(std::move(clock)) {}

  // The new session's cookie value.
  std::string Open(std::string name);
  // The session, its idle time restarted; nothing when unknown or expired.
  std::optional<OperatorSession> Find(std::string_view cookie);
  void Close(std::string_view cookie);

 private:
  struct Entry {
    OperatorSession session;
    std::int64_t endsAt = 0;
    std::int64_t idleUntil = 0;
  };
  void DropExpired(std::int64_t now);

  Clock m_Clock;
  std::mutex m_Mutex;
  std::map<std::string, Entry, std::less<>> m_Sessions;
};

}  // namespace redslice::backend
