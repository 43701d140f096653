/*
 * Sends one ICMP echo from the constructor and lets IsDone poll the socket until the outcome
 * leaves Pending. Failures in the constructor set the outcome too, so the first poll reports them.
 * No time-out is kept here: without a reply or a socket error the probe stays Pending, and any
 * limit is up to the caller.
 */
#include "engine/web/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::web {

Ping::Ping(const std::string& address) : m_Start(std::chrono::steady_clock::now()) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
    Fail(Outcome::Failed, "not an IPv4 address: \"" + address + "\"");
    return;
  }
  m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (m_Socket < 0) {
    Fail(Outcome::Unavailable,
         std::string("ping unavailable: unprivileged ICMP sockets are not allowed (") +
             std::strerror(errno) + ")");
    return;
  }
  icmphdr echo{};  // the kernel fills in the identifier and the checksum
  echo.type = ICMP_ECHO;
  echo.un.echo.sequence = htons(1);
  if (sendto(m_Socket, &echo, sizeof echo, 0, reinterpret_cast<const sockaddr*>(&target),
             sizeof target) < 0)
    Fail(Outcome::Failed, std::string("ping not sent: ") + std::strerror(errno));
}

Ping::~Ping() {
  if (m_Socket >= 0) close(m_Socket);
}

bool Ping::IsDone() {
  if (m_Outcome != Outcome::Pending) return true;
  icmphdr reply{};
  // Drains the queue: datagrams other than an echo reply are skipped, an interrupted recv is
  // retried, and an empty queue means asking again later.
  for (;;) {
    ssize_t n = recv(m_Socket, &reply, sizeof reply, 0);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
      if (errno == EINTR) continue;
      Fail(Outcome::Failed, std::string("ping failed: ") + std::strerror(errno));
      return true;
    }
    if (static_cast<size_t>(n) >= sizeof reply && reply.type == ICMP_ECHOREPLY) break;
  }
  // Measured when a poll sees the reply, not when it arrived: an answer after 20 ms, with polls at
  // 16 and 32 ms, reads as 32.
  auto elapsed = std::chrono::steady_clock::now() - m_Start;
  m_Time = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  m_Outcome = Outcome::Answered;
  return true;
}

void Ping::Fail(Outcome outcome, std::string error) {
  m_Outcome = outcome;
  m_Error = std::move(error);
}

}  // namespace engine::web
