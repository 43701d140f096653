#pragma once
// HAProxy (Debian's haproxy) in front of backend instances for tests and load runs: round
// robin over them on a free loopback port, each instance checked every 200 ms with the clock
// query (POST fruit/user/getNow), the client's address passed on in X-Forwarded-For. Runs in
// the foreground as a child process with its configuration in a temporary folder; stopped and
// removed when this goes.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class TestHaproxy {
 public:
  // Starts in front of the instances on `ports` and waits until they all pass their check.
  // Returns nothing, with `error` set, when haproxy is missing or does not start.
  static std::unique_ptr<TestHaproxy> Start(const std::vector<int>& ports, std::string& error);
  ~TestHaproxy();
  TestHaproxy(const TestHaproxy&) = delete;
  TestHaproxy& operator=(const TestHaproxy&) = delete;

  int Port() const { return m_Port; }
  // The configuration it runs: the operator recipe's, with loopback ports.
  static std::string Config(int port, const std::vector<int>& backends,
                            const std::filesystem::path& statsSocket);
  // Instances the balancer sees up right now.
  int InstancesUp() const;

 private:
  TestHaproxy() = default;

  std::filesystem::path m_Dir;
  pid_t m_Pid = 0;
  int m_Port = 0;
  int m_Instances = 0;
};

}  // namespace testing_support
