#pragma once
// std::to_chars / std::from_chars for floating point where the standard library has them
// (libstdc++ 11 and later); the WebAssembly toolchain's libc++ 13 has only the integer ones,
// so there the same results come from the C library: the shortest text that reads back to the
// same float, and a whole-text double parse with from_chars' rules (no leading space or '+',
// no hexadecimal).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <version>

namespace engine {

#if defined(__cpp_lib_to_chars)
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
inline std::from_chars_result CharsToDouble(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
  for (int precision = 1; precision <= 9; ++precision) {
    const int n = std::snprintf(first, size_t(last - first), "%.*g", precision, double(value));
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    if (std::strtof(first, nullptr) == value || precision == 9) return {first + n, std::errc()};
  }
  return {last, std::errc::value_too_large};
}
inline std::from_chars_result CharsToDouble(const char* first, const char* last, double& value) {
  const std::string text(first, last);
  const bool refused = text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '+' ||
                       text.find_first_of("xX") != std::string::npos;
  char* end = nullptr;
  const double parsed = refused ? 0 : std::strtod(text.c_str(), &end);
  if (refused || end == text.c_str()) return {first, std::errc::invalid_argument};
  value = parsed;
  return {first + (end - text.c_str()), std::errc()};
}
#endif

}  // namespace engine
