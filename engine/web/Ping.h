#pragma once
// An ICMP echo probe that never blocks: one echo request on an unprivileged ICMP datagram
// socket, its answer polled each frame. Where the system does not allow such sockets
// (Linux: net.ipv4.ping_group_range excludes the process's group) the probe ends at once as
// Unavailable, with a message saying why; it never falls back to raw sockets.
#include <chrono>
#include <memory>
#include <string>

namespace engine::web {

// What a connectivity monitor needs of a probe; Ping is the real one, tests may stand in.
class PingProbe {
 public:
  enum class Outcome { Pending, Answered, Failed, Unavailable };
  virtual ~PingProbe() = default;
  // Polls; true once the probe answered, failed or was unavailable.
  virtual bool IsDone() = 0;
  // Round trip in milliseconds once answered; -1 before that and when it did not answer.
  virtual int Time() const = 0;
  virtual Outcome Result() const = 0;
  virtual const std::string& Error() const = 0;
};

class Ping final : public PingProbe {
 public:
  // Sends at once. `address` is an IPv4 address in dotted form.
  explicit Ping(const std::string& address);
  ~Ping() override;
  Ping(const Ping&) = delete;
  Ping& operator=(const Ping&) = delete;

  bool IsDone() override;
  int Time() const override { return m_Time; }
  Outcome Result() const override { return m_Outcome; }
  const std::string& Error() const override { return m_Error; }

 private:
  void Fail(Outcome outcome, std::string error);

  int m_Socket = -1;
  Outcome m_Outcome = Outcome::Pending;
  int m_Time = -1;
  std::string m_Error;
  std::chrono::steady_clock::time_point m_Start;
};

}  // namespace engine::web
