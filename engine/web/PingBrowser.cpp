#include "engine/web/Ping.h"

namespace engine::web {

// A page has no sockets, so no echo can be sent: the probe ends at once as Unavailable.
Ping::Ping(const std::string& address) {
  m_Socket = -1;  // none: a page has no sockets
  Fail(Outcome::Unavailable, "a browser page cannot send ICMP echoes (to " + address + ")");
}
Ping::~Ping() = default;

bool Ping::IsDone() {
  return true;
}

void Ping::Fail(Outcome outcome, std::string error) {
  m_Outcome = outcome;
  m_Error = std::move(error);
}

}  // namespace engine::web
