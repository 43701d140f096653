#pragma once

#include <sys/types.h>
#include <memory>
#include <string>
#include <vector>

namespace redslice::backend {

// redslice-backend run as a child process, for the tests and load runs that need the real
// executable: started on the port it reports, stopped with SIGTERM.
class BackendProcess {
 public:
  // Starts `executable` with `args` (add "--port", "0" to get a free port) and waits up to
  // 10 s for its "listening on" line. Returns nothing, with `error` set, when it fails.
  static std::unique_ptr<BackendProcess> Start(const std::string& executable,
                                               const std::vector<std::string>& args,
                                               std::string& error);
  // Takes over a started child and the read end of its stdout; Start is the way in.
  BackendProcess(pid_t pid, int outFd);
  ~BackendProcess();
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  int Port() const { return m_Port; }
  std::string BaseUrl() const;
  // SIGTERM, then waits. Returns the exit code (128 + signal when killed by one).
  int Stop();
  // Everything the child wrote to stdout so far (all of it after Stop).
  const std::string& Output() const { return m_Output; }

 private:
  void ReadRest();

  pid_t m_Pid;
  int m_OutFd;
  int m_Port = 0;
  int m_ExitCode = -1;
  std::string m_Output;
};

// Runs `executable` with `args` to the end and returns its exit code (for command-line checks).
int RunToExit(const std::string& executable, const std::vector<std::string>& args);

}  // namespace redslice::backend
