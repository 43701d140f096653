#pragma once

#include <string_view>

#include "Economy.h"
#include "Metrics.h"
#include "RateLimiter.h"
#include "RequestFields.h"
#include "Store.h"

namespace redslice::backend {

// Sees every answered protocol request: counts the grants paid and the refusals for the
// monitoring, and keeps the risk checks' refusals (forged, expired or replayed tokens, foreign
// devices, caps and rates, over-claims, suspended accounts) as refusal rows for the operator.
class ProtocolWatch {
 public:
  ProtocolWatch(Store& store, Economy& economy, Metrics& metrics);

  // `body` is the request as posted, `reply` the answer to it. Never throws.
  void Saw(std::string_view path, std::string_view body, std::string_view reply,
           std::string_view address);

 private:
  void Keep(std::string_view path, const Json& request, int code, std::string_view reason,
            std::string_view address);

  Store& m_Store;
  Economy& m_Economy;
  Metrics& m_Metrics;
  // Rows kept per client address: a flood of refused requests is counted, not stored whole.
  RateLimiter m_RowsPerAddress;
};

}  // namespace redslice::backend
