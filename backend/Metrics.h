#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Histogram.h"

namespace redslice::backend {

// Counters kept while the server runs, for the operator's monitoring, and the page that
// shows them in the Prometheus text format. Label values come from fixed sets (ledger kinds,
// the protocol's paths, refusal codes), so the series stay few. Thread-safe.
class Metrics {
 public:
  // What the page adds from outside the counters: gauges read when it is asked for.
  struct Gauges {
    std::vector<std::pair<std::string, std::int64_t>> withdrawalsByState;
    int openConnections = 0;
    const Histogram* commitSeconds = nullptr;
  };

  void CountGrant(std::string_view kind);
  void CountRefusal(std::string_view path, int code);
  // `route` is a protocol path, "admin", "metrics" or "other".
  void ObserveRequest(std::string_view route, double seconds);
  std::string Page(const Gauges& gauges) const;

 private:
  mutable std::mutex m_Mutex;
  std::map<std::string, std::uint64_t, std::less<>> m_Grants;
  std::map<std::pair<std::string, int>, std::uint64_t> m_Refusals;
  std::map<std::string, Histogram, std::less<>> m_Requests;
};

}  // namespace redslice::backend
