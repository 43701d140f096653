#include "net/LogMask.h"

namespace {
constexpr size_t kKept = 2;
}

std::string LogMask::Mask(std::string_view text) {
  if (text.empty()) return "";
  // Short values would be given away whole by their tail.
  if (text.size() <= kKept * 2) return "***";
  return "***" + std::string(text.substr(text.size() - kKept));
}

std::string LogMask::Mask(int64_t number) {
  return Mask(std::to_string(number));
}

std::string LogMask::MaskAddress(std::string_view address) {
  // The scheme, host and port stay readable: they say which server, not which player.
  const size_t scheme = address.find("://");
  const size_t path = address.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
  if (path == std::string_view::npos) return std::string(address);
  std::string masked(address.substr(0, path));
  for (size_t at = path; at < address.size();) {
    const size_t end = address.find_first_not_of("0123456789", at);
    const size_t stop = end == std::string_view::npos ? address.size() : end;
    if (stop > at) {
      masked += Mask(address.substr(at, stop - at));
      at = stop;
    } else {
      masked += address[at++];
    }
  }
  return masked;
}
