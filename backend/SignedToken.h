#pragma once
// The records the desktop native layer hands the game and the backend checks: risk tokens
// (the `blackBox` of a request) and WeChat authorisation codes. Both are opaque strings to the
// game: "<payload>.<mac>", base64url, the mac an HMAC-SHA256 over the payload with a key the
// native layer and the backend share (a key file the backend creates beside its database).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct evp_mac_ctx_st;

namespace redslice::tokens {

// The rewarded video a risk token follows: the ad unit that served it and the id of that one
// completed view.
struct AdView {
  std::string unit;
  std::string view;
};

enum class TokenKind { Risk, WeChatCode };

struct SignedToken {
  TokenKind kind = TokenKind::Risk;
  std::string device;          // the device identity of the native layer that issued it
  std::int64_t issuedAt = 0;   // ms since 1970
  std::string nonce;           // unique per token: what makes it single-use
  std::optional<AdView> view;  // risk tokens only: the last completed rewarded video
};

// A key is 32 random bytes; the file holds them as 64 hex digits and one newline.
constexpr std::size_t kKeyBytes = 32;

// Reads the key file; nothing (with `error` set) when it is missing or malformed.
std::optional<std::string> ReadKeyFile(const std::string& path, std::string& error);
// Reads the key file, or creates it (mode 0600, never overwriting) with a fresh key.
// Throws std::runtime_error when neither works.
std::string LoadOrCreateKeyFile(const std::string& path);

// `bytes` random bytes from the system's generator, as lower-case hex.
std::string RandomHex(std::size_t bytes);

// An HMAC-SHA256 key made ready once (the algorithm looked up, the key hashed in): each mac
// starts from a copy of that state. Safe to use from many threads at once.
class MacKey {
 public:
  explicit MacKey(std::string_view key);
  ~MacKey();
  MacKey(MacKey&& other) noexcept;
  MacKey& operator=(MacKey&& other) noexcept;
  MacKey(const MacKey&) = delete;
  MacKey& operator=(const MacKey&) = delete;

  bool Empty() const { return m_Empty; }
  // The 32 bytes of the mac of `payload`.
  std::string Mac(std::string_view payload) const;

 private:
  evp_mac_ctx_st* m_Keyed = nullptr;  // keyed and never updated itself
  bool m_Empty = true;
};

std::string Sign(const SignedToken& token, const MacKey& key);
std::string Sign(const SignedToken& token, std::string_view key);
// The token when `text` is well formed and its mac matches under `key`; nothing otherwise
// (forged, truncated, or signed with another key). Age and single use are the caller's.
std::optional<SignedToken> Verify(std::string_view text, const MacKey& key);
std::optional<SignedToken> Verify(std::string_view text, std::string_view key);

}  // namespace redslice::tokens
