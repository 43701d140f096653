/*
 * Resolves a host name in the background and collects its addresses as text. The constructor
 * queues one request with glibc; IsDone polls it and, on the first poll after it ends, copies the
 * results out and frees the request. A lookup destroyed too early hands its request to a shared
 * orphan list, which the next constructor sweeps. That list has no lock, so lookups belong on one
 * thread.
 */
#include "engine/web/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <utility>
#include <vector>

namespace engine::web {

// The request block glibc works on; it must stay put until the resolver is done with it.
struct HostLookup::Pending {
  std::string host;
  addrinfo hints{};
  gaicb block{};
  bool started = false;

  ~Pending() {
    if (block.ar_result) freeaddrinfo(block.ar_result);
  }
  bool Running() { return started && gai_error(&block) == EAI_INPROGRESS; }
};

namespace {

// Lookups whose owner went away before the resolver finished; freed once it has.
std::vector<std::unique_ptr<HostLookup::Pending>>& Orphans() {
  static std::vector<std::unique_ptr<HostLookup::Pending>> orphans;
  return orphans;
}

void ReapOrphans() {
  std::erase_if(Orphans(), [](const auto& p) { return !p->Running(); });
}

std::string TextOf(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw = nullptr;
  if (address->sa_family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  if (address->sa_family == AF_INET6)
    raw = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  if (!raw || !inet_ntop(address->sa_family, raw, text, sizeof text)) return {};
  return text;
}

}  // namespace

HostLookup::HostLookup(std::string host) : m_Pending(std::make_unique<Pending>()) {
  ReapOrphans();
  Pending& p = *m_Pending;
  p.host = std::move(host);
  p.hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
  // Points into p.host, so that string must not change or move while the resolver may read it.
  p.block.ar_name = p.host.c_str();
  p.block.ar_request = &p.hints;
  gaicb* list[] = {&p.block};
  int rc = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
  p.started = rc == 0;
  if (!p.started) m_Error = gai_strerror(rc);
}

HostLookup::HostLookup(HostLookup&&) noexcept = default;
HostLookup& HostLookup::operator=(HostLookup&&) noexcept = default;

HostLookup::~HostLookup() {
  if (!m_Pending || !m_Pending->Running()) return;
  // A cancelled block can go with this object; otherwise the resolver may still write to it, so it
  // has to outlive the lookup.
  if (gai_cancel(&m_Pending->block) != EAI_CANCELED) Orphans().push_back(std::move(m_Pending));
}

bool HostLookup::IsDone() {
  if (!m_Pending) return true;
  if (m_Pending->Running()) return false;
  if (m_Pending->started) {
    int rc = gai_error(&m_Pending->block);
    if (rc != 0) m_Error = gai_strerror(rc);
    for (const addrinfo* a = m_Pending->block.ar_result; a; a = a->ai_next) {
      std::string text = TextOf(a->ai_addr);
      if (!text.empty()) m_Addresses.push_back(std::move(text));
    }
  }
  // With the request gone, later calls return at the top and add no address twice.
  m_Pending.reset();
  return true;
}

}  // namespace engine::web
