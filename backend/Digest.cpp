/*
 * Hashes the text in one OpenSSL call and spells the digest out as hex, throwing if the call
 * fails.
 */
#include "Digest.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace redslice::backend {

std::string Sha256Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte comes first, so 0xaf becomes "af".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

}  // namespace redslice::backend
