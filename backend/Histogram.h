#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace redslice::backend {

// Durations in seconds counted into fixed buckets, for the Prometheus text format.
// Thread-safe.
class Histogram {
 public:
  static constexpr std::array<double, 11> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1.0};

  void Observe(double seconds);
  // The `_bucket`, `_sum` and `_count` lines of `name`; `labels` ("" or `key="value"`) is put
  // in front of each line's own.
  std::string Lines(std::string_view name, std::string_view labels) const;

 private:
  mutable std::mutex m_Mutex;
  std::array<std::uint64_t, kBounds.size()> m_Buckets{};  // not cumulative
  std::uint64_t m_Count = 0;
  double m_Sum = 0;
};

}  // namespace redslice::backend
