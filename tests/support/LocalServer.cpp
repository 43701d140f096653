/*
 * Serves HTTP from a background thread while the test steps an application on its own. Routes are
 * added first, then Start binds and launches the thread, and from then on Url gives addresses that
 * answer.
 */
#include "tests/support/LocalServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace web_test {

LocalServer::LocalServer() {
  m_Server.set_tcp_nodelay(true);
  m_Server.set_keep_alive_max_count(1);  // no idle keep-alive worker to wait for at stop
}

LocalServer::~LocalServer() {
  // stop() makes listen_after_bind return, which lets the join finish. The thread is not joinable
  // if Start was never called or threw on binding.
  m_Server.stop();
  if (m_Thread.joinable()) m_Thread.join();
}

void LocalServer::Start() {
  m_Port = m_Server.bind_to_any_port("127.0.0.1");
  if (m_Port <= 0) throw std::runtime_error("test server could not bind");
  m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
  while (!m_Server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + path;
}

int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the kernel to pick a free one, and getsockname reads back its choice.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

bool StepUntil(testing_support::HeadlessApp& app, const std::function<bool()>& done) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    app.Frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Asked once more, so a condition met by the last frame before the limit still counts.
  return done();
}

void StepFor(testing_support::HeadlessApp& app, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    app.Frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace web_test
