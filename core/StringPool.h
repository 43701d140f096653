#pragma once
// String builders on loan for concatenation and formatting. MaxCount is a warning level for
// leaks (builders taken and never given back), not a limit.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/ObjectPool.h"

class StringPool {
 public:
  static constexpr int MaxCount = 100;

  static std::unique_ptr<std::string> GetStringBuilder();
  static void Release(std::unique_ptr<std::string> builder);
  static void Clear(std::string& builder);

  static std::string Concat(std::string_view s1, std::string_view s2);
  static std::string Concat(std::string_view s1, std::string_view s2, std::string_view s3);
  // Positional placeholders as in "{0} of {1}". A malformed pattern is logged and the
  // pattern comes back unformatted: texts may come from config tables.
  template <class... Args>
  static std::string Format(std::string_view src, const Args&... args) {
    return FormatArgs(src, fmt::make_format_args(args...));
  }

 private:
  static std::string FormatArgs(std::string_view src, fmt::format_args args);
  static void WarnWhenCrowded();
  static ObjectPool<std::string>& Pool();
};
