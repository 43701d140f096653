/*
 * Files each duration in at most one bucket and adds the buckets up only when the text is written,
 * both under one mutex so the lines agree.
 */
#include "Histogram.h"

#include <fmt/format.h>

namespace redslice::backend {

void Histogram::Observe(double seconds) {
  std::lock_guard lock(m_Mutex);
  for (std::size_t i = 0; i < kBounds.size(); ++i) {
    // A bound includes itself: 0.005 lands in the fourth bucket.
    if (seconds <= kBounds[i]) {
      ++m_Buckets[i];
      break;
    }
  }
  ++m_Count;
  m_Sum += seconds;
}

std::string Histogram::Lines(std::string_view name, std::string_view labels) const {
  std::lock_guard lock(m_Mutex);
  const std::string prefix = labels.empty() ? std::string() : std::string(labels) + ",";
  std::string text;
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kBounds.size(); ++i) {
    cumulative += m_Buckets[i];
    text += fmt::format("{}_bucket{{{}le=\"{}\"}} {}\n", name, prefix, kBounds[i], cumulative);
  }
  // Durations over 1.0 are in no bucket, only in m_Count: after 0.3 and 2.0 the last bound shows
  // 1, +Inf 2.
  text += fmt::format("{}_bucket{{{}le=\"+Inf\"}} {}\n", name, prefix, m_Count);
  const std::string plain = labels.empty() ? std::string() : fmt::format("{{{}}}", labels);
  text += fmt::format("{}_sum{} {}\n", name, plain, m_Sum);
  text += fmt::format("{}_count{} {}\n", name, plain, m_Count);
  return text;
}

}  // namespace redslice::backend
