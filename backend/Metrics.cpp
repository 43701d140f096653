/*
 * Counts grants and refusals, times requests, and renders it all as one page of text. A single
 * mutex guards the three maps, and an entry is made the first time its label is seen, so a label
 * not yet counted has no line on the page. Page joins these with the gauges its caller passes in
 * and holds the mutex while it renders, so counting waits until the page is done.
 */
#include "Metrics.h"

#include <fmt/format.h>

namespace redslice::backend {

void Metrics::CountGrant(std::string_view kind) {
  std::lock_guard lock(m_Mutex);
  // The map's transparent comparator finds `kind` without building a std::string; only the first
  // grant of a kind allocates one.
  auto it = m_Grants.find(kind);
  if (it == m_Grants.end()) it = m_Grants.emplace(std::string(kind), 0).first;
  ++it->second;
}

void Metrics::CountRefusal(std::string_view path, int code) {
  std::lock_guard lock(m_Mutex);
  ++m_Refusals[{std::string(path), code}];
}

void Metrics::ObserveRequest(std::string_view route, double seconds) {
  Histogram* histogram = nullptr;
  {
    std::lock_guard lock(m_Mutex);
    auto it = m_Requests.find(route);
    if (it == m_Requests.end()) it = m_Requests.try_emplace(std::string(route)).first;
    histogram = &it->second;  // map nodes never move
  }
  // Runs outside the mutex, so two requests on one route, or a request and Page, can use the same
  // Histogram at once: it has to synchronize itself.
  histogram->Observe(seconds);
}

std::string Metrics::Page(const Gauges& gauges) const {
  std::string page;
  const auto family = [&](std::string_view name, std::string_view type, std::string_view help) {
    page += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
  };
  std::lock_guard lock(m_Mutex);
  family("redslice_grants_total", "counter", "Grants paid, by ledger kind.");
  for (const auto& [kind, count] : m_Grants) {
    page += fmt::format("redslice_grants_total{{kind=\"{}\"}} {}\n", kind, count);
  }
  family("redslice_refusals_total", "counter", "Requests refused, by path and error code.");
  for (const auto& [key, count] : m_Refusals) {
    page += fmt::format("redslice_refusals_total{{path=\"{}\",code=\"{}\"}} {}\n", key.first,
                        key.second, count);
  }
  family("redslice_withdrawals", "gauge", "Withdrawals in the store, by state.");
  for (const auto& [state, count] : gauges.withdrawalsByState) {
    page += fmt::format("redslice_withdrawals{{state=\"{}\"}} {}\n", state, count);
  }
  family("redslice_request_duration_seconds", "histogram",
         "Time from a complete request to its reply, by route.");
  for (const auto& [route, histogram] : m_Requests) {
    page +=
        histogram.Lines("redslice_request_duration_seconds", fmt::format("route=\"{}\"", route));
  }
  // Without a commit histogram the whole family is left out, header lines included.
  if (gauges.commitSeconds) {
    family("redslice_store_commit_seconds", "histogram", "Time of each store commit.");
    page += gauges.commitSeconds->Lines("redslice_store_commit_seconds", "");
  }
  family("redslice_open_connections", "gauge", "Client connections held now.");
  page += fmt::format("redslice_open_connections {}\n", gauges.openConnections);
  return page;
}

}  // namespace redslice::backend
