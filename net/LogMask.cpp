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
