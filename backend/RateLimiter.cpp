/*
 * Keeps a bucket for each key and works out its refill from the time passed only when a call needs
 * it, so no timer runs.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace redslice::backend {

namespace {
constexpr std::size_t kMaxKeys = 100'000;
}

RateLimiter::RateLimiter(int capacity, std::int64_t periodMs)
    : m_Capacity(capacity),
      m_PerMs(double(capacity) / double(std::max<std::int64_t>(periodMs, 1))) {}

// With a capacity of 10 over 1000 ms, an empty bucket holds 1 after 100 ms; a clock that steps
// back adds nothing.
double RateLimiter::Refilled(const Bucket& bucket, std::int64_t nowMs) const {
  const double elapsed = double(std::max<std::int64_t>(0, nowMs - bucket.at));
  return std::min(m_Capacity, bucket.level + elapsed * m_PerMs);
}

bool RateLimiter::Take(std::string_view key, std::int64_t nowMs) {
  std::lock_guard lock(m_Mutex);
  // Dropping a full bucket changes nothing, as a new key starts full too.
  if (m_Buckets.size() >= kMaxKeys) {
    std::erase_if(m_Buckets,
                  [&](const auto& item) { return Refilled(item.second, nowMs) >= m_Capacity; });
  }
  auto [it, added] = m_Buckets.try_emplace(std::string(key), Bucket{m_Capacity, nowMs});
  Bucket& bucket = it->second;
  bucket.level = Refilled(bucket, nowMs);
  bucket.at = nowMs;
  if (bucket.level < 1) return false;
  bucket.level -= 1;
  return true;
}

bool RateLimiter::Allows(std::string_view key, std::int64_t nowMs) {
  std::lock_guard lock(m_Mutex);
  const auto it = m_Buckets.find(std::string(key));
  return it == m_Buckets.end() || Refilled(it->second, nowMs) >= 1;
}

}  // namespace redslice::backend
