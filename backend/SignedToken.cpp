#include "SignedToken.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

namespace redslice::tokens {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMacBytes = 32;
constexpr std::size_t kMaxTokenBytes = 4096;

std::string ToHex(const unsigned char* bytes, std::size_t count) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 0xf];
  }
  return hex;
}

// Takes lower-case digits only, as ToHex writes them. Empty input gives an empty string, so the
// caller checks the length.
std::optional<std::string> FromHex(std::string_view hex) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string Base64Url(std::string_view bytes) {
  // Four characters for every three bytes begun, plus one for the terminating NUL that
  // EVP_EncodeBlock writes. A 32-byte mac needs 44 + 1, and 43 remain once the NUL and the padding
  // are gone.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  std::string standard(text);
  for (char& c : standard) {
    if (c == '-')
      c = '+';
    else if (c == '_')
      c = '/';
    else if (c == '+' || c == '/' || c == '=')
      return std::nullopt;
  }
  // Restores the padding that Base64Url strips: 43 characters need 1. A remainder of 1 would need
  // 3, which no encoded input produces.
  const std::size_t padding = (4 - standard.size() % 4) % 4;
  if (padding == 3) return std::nullopt;
  standard.append(padding, '=');
  std::string out(standard.size() / 4 * 3, '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(standard.data()),
                                      int(standard.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes. The 44 characters of a padded mac decode to 33,
  // and taking off 1 leaves the real 32.
  out.resize(static_cast<std::size_t>(written) - padding);
  return out;
}

// Sign writes these names and FromJson compares against them, so a new spelling makes tokens
// already issued unreadable.
const char* KindName(TokenKind kind) {
  return kind == TokenKind::Risk ? "risk" : "wechat";
}

// Text that failed to parse arrives as a discarded value, which is not an object, so the first
// test covers it too.
std::optional<SignedToken> FromJson(const Json& payload) {
  if (!payload.is_object()) return std::nullopt;
  const auto text = [&](const char* name) -> std::optional<std::string> {
    const auto it = payload.find(name);
    if (it == payload.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
      return std::nullopt;
    }
    return it->get<std::string>();
  };
  const auto kind = text("kind"), device = text("device"), nonce = text("nonce");
  const auto issued = payload.find("issuedAt");
  if (!kind || !device || !nonce || issued == payload.end() || !issued->is_number_integer()) {
    return std::nullopt;
  }
  SignedToken token;
  if (*kind == KindName(TokenKind::Risk))
    token.kind = TokenKind::Risk;
  else if (*kind == KindName(TokenKind::WeChatCode))
    token.kind = TokenKind::WeChatCode;
  else
    return std::nullopt;
  token.device = *device;
  token.nonce = *nonce;
  token.issuedAt = issued->get<std::int64_t>();
  const auto view = payload.find("adView");
  // A missing adView, or one that is not an object, gives a token without a view; an object
  // lacking either string rejects the whole token.
  if (view != payload.end() && view->is_object()) {
    const auto unit = view->find("unit"), id = view->find("view");
    if (unit == view->end() || id == view->end() || !unit->is_string() || !id->is_string()) {
      return std::nullopt;
    }
    token.view = AdView{unit->get<std::string>(), id->get<std::string>()};
  }
  return token;
}

}  // namespace

std::optional<std::string> ReadKeyFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = fmt::format("cannot read key file '{}'", path);
    return std::nullopt;
  }
  // As ssh does with a private key: a key someone else could have written signs what they
  // like, so it is refused rather than used.
  struct stat info {};
  const bool statted = ::fstat(fd, &info) == 0;
  if (statted && info.st_uid != ::geteuid()) {
    ::close(fd);
    error =
        fmt::format("key file '{}' is owned by another user (uid {}): refused", path, info.st_uid);
    return std::nullopt;
  }
  if (statted && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    error = fmt::format(
        "key file '{}' is writable by its group or by others (mode {:04o}): refused; "
        "'chmod 600' it",
        path, info.st_mode & 07777);
    return std::nullopt;
  }
  std::string text(kKeyBytes * 2 + 2, '\0');
  const ssize_t got = statted ? ::read(fd, text.data(), text.size()) : -1;
  ::close(fd);
  if (got <= 0) {
    error = fmt::format("cannot read key file '{}'", path);
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(got));
  const std::string hex = text.substr(0, text.find('\n'));
  auto key = FromHex(hex);
  if (!key || key->size() != kKeyBytes) {
    error = fmt::format("key file '{}' does not hold {} hex digits", path, kKeyBytes * 2);
    return std::nullopt;
  }
  return key;
}

std::string LoadOrCreateKeyFile(const std::string& path) {
  std::string error;
  if (auto key = ReadKeyFile(path, error)) return *key;
  // O_EXCL: a key that exists but cannot be read is an error to report, never to replace
  // (every token the native layer holds would turn invalid).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    // The file exists, so the reason ReadKeyFile gave is the one worth reporting.
    if (errno == EEXIST) throw std::runtime_error(error);
    throw std::runtime_error(
        fmt::format("cannot create key file '{}': {}", path, std::strerror(errno)));
  }
  const std::string line = RandomHex(kKeyBytes) + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
  // The key must be on disk before it is used, or a crash could lose it and leave tokens signed
  // with it unverifiable.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) throw std::runtime_error(fmt::format("cannot write '{}'", path));
  return *FromHex(line.substr(0, kKeyBytes * 2));
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (RAND_bytes(random.data(), int(random.size())) != 1) {
    throw std::runtime_error("the system random generator failed");
  }
  return ToHex(random.data(), random.size());
}

MacKey::MacKey(std::string_view key) : m_Empty(key.empty()) {
  // Looked up once for the process: a lookup by name costs more than the mac of a token.
  static EVP_MAC* const kHmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                               OSSL_PARAM_construct_end()};
  // A null key would mean "the key set before": an empty one is given as empty bytes.
  static constexpr unsigned char kNoBytes[1] = {};
  const auto* bytes = key.empty() ? kNoBytes : reinterpret_cast<const unsigned char*>(key.data());
  m_Keyed = kHmac ? EVP_MAC_CTX_new(kHmac) : nullptr;
  if (!m_Keyed || !EVP_MAC_init(m_Keyed, bytes, key.size(), params)) {
    EVP_MAC_CTX_free(m_Keyed);
    throw std::runtime_error("HMAC-SHA256 is not available");
  }
}

MacKey::~MacKey() {
  EVP_MAC_CTX_free(m_Keyed);
}

MacKey::MacKey(MacKey&& other) noexcept
    : m_Keyed(std::exchange(other.m_Keyed, nullptr)), m_Empty(other.m_Empty) {}

MacKey& MacKey::operator=(MacKey&& other) noexcept {
  std::swap(m_Keyed, other.m_Keyed);
  std::swap(m_Empty, other.m_Empty);
  return *this;
}

std::string MacKey::Mac(std::string_view payload) const {
  // The copy only reads the keyed state, so threads may copy it at once.
  const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> mac(EVP_MAC_CTX_dup(m_Keyed),
                                                                      &EVP_MAC_CTX_free);
  std::array<unsigned char, kMacBytes> bytes{};
  std::size_t length = 0;
  if (!mac ||
      !EVP_MAC_update(mac.get(), reinterpret_cast<const unsigned char*>(payload.data()),
                      payload.size()) ||
      !EVP_MAC_final(mac.get(), bytes.data(), &length, bytes.size()) || length != kMacBytes) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

std::string Sign(const SignedToken& token, const MacKey& key) {
  Json payload = {{"kind", KindName(token.kind)},
                  {"device", token.device},
                  {"issuedAt", token.issuedAt},
                  {"nonce", token.nonce}};
  if (token.view) payload["adView"] = {{"unit", token.view->unit}, {"view", token.view->view}};
  const std::string body = Base64Url(payload.dump());
  return body + "." + Base64Url(key.Mac(body));
}

std::string Sign(const SignedToken& token, std::string_view key) {
  return Sign(token, MacKey(key));
}

std::optional<SignedToken> Verify(std::string_view text, const MacKey& key) {
  if (text.size() > kMaxTokenBytes || key.Empty()) return std::nullopt;
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view body = text.substr(0, dot);
  const auto mac = FromBase64Url(text.substr(dot + 1));
  if (!mac || mac->size() != kMacBytes) return std::nullopt;
  if (CRYPTO_memcmp(mac->data(), key.Mac(body).data(), kMacBytes) != 0) return std::nullopt;
  const auto payload = FromBase64Url(body);
  if (!payload) return std::nullopt;
  return FromJson(Json::parse(*payload, nullptr, false));
}

std::optional<SignedToken> Verify(std::string_view text, std::string_view key) {
  return Verify(text, MacKey(key));
}

}  // namespace redslice::tokens
