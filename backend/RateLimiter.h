#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace redslice::backend {

// Token buckets by key (an account, a device, a client address): each holds up to `capacity`
// requests and refills evenly over `periodMs`. Thread-safe. Memory stays bounded: when the
// table grows past its limit, the buckets that are full again (idle keys) are dropped.
class RateLimiter {
 public:
  RateLimiter(int capacity, std::int64_t periodMs);
  // Takes one request from `key`'s bucket at `nowMs`; false when the bucket is empty.
  bool Take(std::string_view key, std::int64_t nowMs);
  // Whether a Take would succeed now, without taking.
  bool Allows(std::string_view key, std::int64_t nowMs);

 private:
  struct Bucket {
    double level = 0;
    std::int64_t at = 0;
  };
  double Refilled(const Bucket& bucket, std::int64_t nowMs) const;

  double m_Capacity;
  double m_PerMs;
  std::mutex m_Mutex;
  std::unordered_map<std::string, Bucket> m_Buckets;
};

}  // namespace redslice::backend
