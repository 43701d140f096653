/*
 * Builds strings in builders borrowed from one shared pool and returns them as ordinary strings.
 * Concat and FormatArgs both take a builder, fill it, copy the result out and release it. Release
 * and Clear also check how many builders the pool counts, and log an error once that reaches
 * MaxCount.
 */
#include "core/StringPool.h"

#include <iterator>
#include <utility>

#include "engine/log/Log.h"

ObjectPool<std::string>& StringPool::Pool() {
  static ObjectPool<std::string> pool([](std::string& builder) { Clear(builder); });
  return pool;
}

void StringPool::WarnWhenCrowded() {
  // Only logs: at a count of 100 or more the caller's work still goes ahead.
  if (Pool().countAll() >= MaxCount) engine::Log::Error("Pool count reach to MaxCount.");
}

std::unique_ptr<std::string> StringPool::GetStringBuilder() {
  return Pool().Get();
}

void StringPool::Release(std::unique_ptr<std::string> builder) {
  WarnWhenCrowded();
  Pool().Release(std::move(builder));
}

void StringPool::Clear(std::string& builder) {
  WarnWhenCrowded();
  builder.clear();
}

std::string StringPool::Concat(std::string_view s1, std::string_view s2) {
  return Concat(s1, s2, {});
}

std::string StringPool::Concat(std::string_view s1, std::string_view s2, std::string_view s3) {
  auto builder = GetStringBuilder();
  builder->append(s1).append(s2).append(s3);
  // Copied rather than moved out, so the builder goes back to the pool with its buffer.
  std::string result = *builder;
  Release(std::move(builder));
  return result;
}

std::string StringPool::FormatArgs(std::string_view src, fmt::format_args args) {
  auto builder = GetStringBuilder();
  Clear(*builder);
  std::string result;
  try {
    fmt::vformat_to(std::back_inserter(*builder), src, args);
    result = *builder;
  } catch (const fmt::format_error& e) {
    engine::Log::Error("StringPool: bad format \"{}\": {}", src, e.what());
    // Whatever was formatted before the error stays in the builder and is not returned.
    result = std::string(src);
  }
  Release(std::move(builder));
  return result;
}
