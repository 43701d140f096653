#pragma once

#include <string_view>

#include "Metrics.h"

namespace redslice::backend {

// Sees every answered protocol request and counts the grants paid and the refusals (by path
// and code) for the monitoring.
class ProtocolWatch {
 public:
  explicit ProtocolWatch(Metrics& metrics) : m_Metrics(metrics) {}

  // `body` is the request as posted, `reply` the answer to it. Never throws.
  void Saw(std::string_view path, std::string_view body, std::string_view reply);

 private:
  Metrics& m_Metrics;
};

}  // namespace redslice::backend
