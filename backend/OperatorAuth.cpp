/*
 * Hashes and checks operators' passwords with scrypt, and keeps the sessions of those logged in. A
 * password record carries its own cost numbers and salt, so checking one derives the key again
 * from the record's values and compares the two keys. Sessions live only in memory, so a restart
 * ends them all. Open hands out a random cookie and stores the session under its SHA-256 digest;
 * Find and Close digest the cookie they get to reach the same entry. One mutex guards the session
 * map.
 */
#include "OperatorAuth.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <stdexcept>
#include <vector>

#include "Digest.h"
#include "SignedToken.h"

namespace redslice::backend {

namespace {

// 2^15 x 8 x 128 bytes: 32 MiB and some 100 ms a try on one core.
constexpr std::uint64_t kCostN = 1 << 15;
constexpr std::uint64_t kBlockR = 8;
constexpr std::uint64_t kParallelP = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
constexpr std::uint64_t kMaxCostN = 1 << 20;  // a record asking for more is refused, not run

std::optional<std::string> Derive(std::string_view password, std::string_view salt, std::uint64_t n,
                                  std::uint64_t r, std::uint64_t p) {
  std::vector<unsigned char> key(kKeyBytes);
  // scrypt's table takes 128 * r * n bytes, 32 MiB at the costs above. The limit allows twice that
  // plus 1 MiB (65 MiB here), because OpenSSL's default limit of 32 MiB leaves no room for the
  // working buffers and the call would fail.
  const std::uint64_t maxMemory = 128 * r * n * 2 + (1 << 20);
  if (EVP_PBE_scrypt(password.data(), password.size(),
                     reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), n, r, p,
                     maxMemory, key.data(), key.size()) != 1) {
    return std::nullopt;
  }
  return std::string(key.begin(), key.end());
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const unsigned char c : bytes) hex += fmt::format("{:02x}", c);
  return hex;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  // Empty parts are kept: "a$$b" gives three, and text without a separator gives one, so the
  // caller can rely on the exact count.
  for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is checked too: "8x" is
  // refused rather than read as 8.
  if (rc != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, rc] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // A pair such as "4g" parses as the single digit 4; only the end check refuses it.
    if (rc != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

}  // namespace

std::string HashOperatorPassword(std::string_view password) {
  const std::string salt = *Unhex(tokens::RandomHex(kSaltBytes));
  const auto key = Derive(password, salt, kCostN, kBlockR, kParallelP);
  if (!key) throw std::runtime_error("scrypt failed");
  return fmt::format("scrypt${}${}${}${}${}", kCostN, kBlockR, kParallelP, Hex(salt), Hex(*key));
}

bool CheckOperatorPassword(std::string_view password, std::string_view record) {
  const auto parts = Split(record, '$');
  if (parts.size() != 6 || parts[0] != "scrypt") return false;
  const auto n = Number(parts[1]), r = Number(parts[2]), p = Number(parts[3]);
  const auto salt = Unhex(parts[4]), expected = Unhex(parts[5]);
  // The bounds are checked before Derive, since the cost numbers come from the record and set how
  // much memory and time it takes. They are limits, not the current constants, so records made at
  // other costs within them still pass.
  if (!n || !r || !p || !salt || !expected || *n > kMaxCostN || *r > 64 || *p > 16 ||
      expected->size() != kKeyBytes) {
    return false;
  }
  const auto key = Derive(password, *salt, *n, *r, *p);
  return key && SameSecret(*key, *expected);
}

std::string NewOperatorPassword() {
  return tokens::RandomHex(12);
}

bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string OperatorSessions::Open(std::string name) {
  const std::string cookie = tokens::RandomHex(32);
  const std::int64_t now = m_Clock();
  std::lock_guard lock(m_Mutex);
  // Expired sessions are swept on each Open and Find; no timer does it.
  DropExpired(now);
  m_Sessions[Sha256Hex(cookie)] =
      Entry{{std::move(name), tokens::RandomHex(32)}, now + kLifetimeMs, now + kIdleMs};
  return cookie;
}

std::optional<OperatorSession> OperatorSessions::Find(std::string_view cookie) {
  if (cookie.empty()) return std::nullopt;
  const std::int64_t now = m_Clock();
  std::lock_guard lock(m_Mutex);
  DropExpired(now);
  const auto it = m_Sessions.find(Sha256Hex(cookie));
  if (it == m_Sessions.end()) return std::nullopt;
  // Use moves the idle end forward but not past endsAt: with 15 minutes of the 12 hours left, the
  // session gets 15 more, not 30.
  it->second.idleUntil = std::min(it->second.endsAt, now + kIdleMs);
  return it->second.session;
}

void OperatorSessions::Close(std::string_view cookie) {
  std::lock_guard lock(m_Mutex);
  m_Sessions.erase(Sha256Hex(cookie));
}

// The caller must hold m_Mutex. A session is already gone at the exact millisecond of either end.
void OperatorSessions::DropExpired(std::int64_t now) {
  std::erase_if(m_Sessions, [&](const auto& item) {
    return now >= item.second.idleUntil || now >= item.second.endsAt;
  });
}

}  // namespace redslice::backend
