/*
 * Start writes a configuration, launches haproxy on it and polls the stats socket until as many
 * instances are up as ports were given. Config and InstancesUp depend on each other's names: the
 * "instances" backend and its "instanceN" servers form the row prefix that InstancesUp looks for.
 * Once the object exists, a failing Start just returns null, and the destructor stops the child,
 * if there is one, and removes the folder.
 */
#include "tests/support/TestHaproxy.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestPostgres.h"

namespace testing_support {

namespace {

constexpr const char* kHaproxy = "/usr/sbin/haproxy";

// One command on the stats socket and its whole answer.
std::string AskStats(const std::filesystem::path& socketPath, const std::string& command) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string line = command + "\n";
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
      char buffer[4096];
      // haproxy closes the connection after answering one command, so reading to the end of the
      // stream collects the whole answer.
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    }
  }
  ::close(fd);
  // Empty when the connection fails, as it does before haproxy has made its socket; InstancesUp
  // then counts 0 and Start polls again.
  return answer;
}

}  // namespace

std::string TestHaproxy::Config(int port, const std::vector<int>& backends,
                                const std::filesystem::path& statsSocket) {
  std::ostringstream text;
  text << "global\n"
       << "  maxconn 4000\n"
       << "  stats socket " << statsSocket.string() << " mode 600 level admin\n"
       << "defaults\n"
       << "  mode http\n"
       << "  timeout connect 2s\n"
       << "  timeout client 30s\n"
       << "  timeout server 30s\n"
       << "  timeout http-keep-alive 10s\n"
       << "  option http-keep-alive\n"
       << "frontend game\n"
       << "  bind 127.0.0.1:" << port << "\n"
       << "  option forwardfor\n"
       << "  default_backend instances\n"
       << "backend instances\n"
       << "  balance roundrobin\n"
       << "  option httpchk\n"
       << "  http-check send meth POST uri /fruit/user/getNow ver HTTP/1.1 hdr Host backend\n"
       << "  http-check expect string '\"mid\":10'\n";
  // Ports 9001 and 9002 become instance1 and instance2. One passed check brings an instance up,
  // two failed ones in a row take it down.
  for (std::size_t i = 0; i < backends.size(); ++i) {
    text << "  server instance" << i + 1 << " 127.0.0.1:" << backends[i]
         << " check inter 200ms fall 2 rise 1 maxconn 1000\n";
  }
  return text.str();
}

std::unique_ptr<TestHaproxy> TestHaproxy::Start(const std::vector<int>& ports, std::string& error) {
  if (::access(kHaproxy, X_OK) != 0) {
    error = "haproxy is not installed (scripts/setup installs it)";
    return nullptr;
  }
  auto proxy = std::unique_ptr<TestHaproxy>(new TestHaproxy());
  std::string pattern = (std::filesystem::temp_directory_path() / "redslice-lb.XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` is the real folder's name afterwards.
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a folder for haproxy";
    return nullptr;
  }
  proxy->m_Dir = pattern;
  proxy->m_Port = FreeLoopbackPort();
  proxy->m_Instances = static_cast<int>(ports.size());
  const auto config = proxy->m_Dir / "haproxy.cfg";
  // The unnamed stream closes at the end of this statement, so the file is complete before haproxy
  // reads it.
  std::ofstream(config) << Config(proxy->m_Port, ports, proxy->m_Dir / "stats.sock");
  const auto log = proxy->m_Dir / "haproxy.log";
  // -db keeps haproxy in the foreground: m_Pid is then the balancer itself, which the destructor
  // signals and waits for.
  proxy->m_Pid = SpawnLogged({kHaproxy, "-db", "-f", config.string()}, log);
  if (proxy->m_Pid <= 0) {
    error = "cannot start haproxy";
    return nullptr;
  }
  // 100 polls with 100 ms between them, so about 10 s before giving up.
  for (int i = 0; i < 100; ++i) {
    if (proxy->InstancesUp() == proxy->m_Instances) return proxy;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::ifstream file(log);
  std::stringstream text;
  text << file.rdbuf();
  error = "haproxy did not see every instance up: " + text.str();
  return nullptr;
}

TestHaproxy::~TestHaproxy() {
  if (m_Pid > 0) {
    ::kill(m_Pid, SIGTERM);
    int status = 0;
    ::waitpid(m_Pid, &status, 0);
  }
  std::error_code ignored;
  if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
}

int TestHaproxy::InstancesUp() const {
  // "show stat" is CSV; the 18th column is the status of each server row.
  std::istringstream rows(AskStats(m_Dir / "stats.sock", "show stat"));
  int up = 0;
  for (std::string row; std::getline(rows, row);) {
    // The answer also has a header, a frontend row and a total for the backend
    // ("instances,BACKEND"); the prefix leaves only the servers.
    if (row.rfind("instances,instance", 0) != 0) continue;
    std::istringstream fields(row);
    std::string field;
    for (int column = 0; column < 18 && std::getline(fields, field, ','); ++column) {
    }
    // An exact match: a server that has begun to fail its checks is shown as "UP 1/2" and is not
    // counted.
    if (field == "UP") ++up;
  }
  return up;
}

}  // namespace testing_support
