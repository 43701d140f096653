#pragma once
// Name resolution that never blocks the frame: the system resolver runs in the background
// (glibc's getaddrinfo_a) and the lookup is polled, or awaited from a routine.
//
//   engine::web::HostLookup lookup("example.org");
//   co_await lookup;
//   for (const std::string& address : lookup.Addresses()) …
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Wait.h"

namespace engine::web {

class HostLookup {
 public:
  explicit HostLookup(std::string host);
  HostLookup(HostLookup&&) noexcept;
  HostLookup& operator=(HostLookup&&) noexcept;
  // A lookup still running is cancelled (or left to finish unseen).
  ~HostLookup();

  bool IsDone();
  // Text forms of the addresses, in the resolver's order (IPv4 and IPv6).
  const std::vector<std::string>& Addresses() const { return m_Addresses; }
  // Empty on success.
  const std::string& Error() const { return m_Error; }

  auto operator co_await() {
    return engine::Wait::Until([this] { return IsDone(); });
  }

  struct Pending;

 private:
  std::unique_ptr<Pending> m_Pending;
  std::vector<std::string> m_Addresses;
  std::string m_Error;
};

}  // namespace engine::web
