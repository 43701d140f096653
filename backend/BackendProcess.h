#pragma once

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SignedToken.h"

namespace redslice::backend {

// redslice-backend run as a child process, for the tests and load runs that need the real
// executable: started on the port it reports, stopped with SIGTERM.
class BackendProcess {
 public:
  // Starts `executable` with `args` (add "--port", "0" to get a free port) and waits up to
  // 10 s for its "listening on" line. Returns nothing, with `error` set, when it fails.
  // Also sets REDSLICE_RISK_KEY in this process to the child's key file, so that a desktop
  // native layer installed here afterwards signs what the child accepts.
  static std::unique_ptr<BackendProcess> Start(const std::string& executable,
                                               const std::vector<std::string>& args,
                                               std::string& error);
  // Takes over a started child and the read end of its stdout; Start is the way in.
  BackendProcess(pid_t pid, int outFd);
  ~BackendProcess();
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  int Port() const { return m_Port; }
  pid_t Pid() const { return m_Pid; }
  std::string BaseUrl() const;
  // The key file the child shares with the native layer ("--key", else beside "--db"): what
  // a game under test is pointed at.
  const std::string& KeyPath() const { return m_KeyPath; }
  // Sends `signal` (SIGTERM by default), then waits. Returns the exit code (128 + signal when
  // killed by one).
  int Stop(int signal = 15);
  // Everything the child wrote to stdout so far (all of it after Stop).
  const std::string& Output() const { return m_Output; }

 private:
  void ReadRest();

  pid_t m_Pid;
  int m_OutFd;
  int m_Port = 0;
  int m_ExitCode = -1;
  std::string m_Output;
  std::string m_KeyPath;
};

// Signs WeChat codes and risk tokens for one device the way the desktop native layer does,
// for tests and load runs that talk to the backend without the game.
class DeviceSigner {
 public:
  DeviceSigner(std::string key, std::string device);
  // Reads the key from `keyFile`; throws std::runtime_error when it cannot.
  static DeviceSigner FromKeyFile(const std::string& keyFile, std::string device);

  const std::string& Device() const { return m_Device; }
  std::string WeChatCode(std::int64_t nowMs) const;
  // A risk token vouching for `view` (none: no video watched).
  std::string RiskToken(std::int64_t nowMs, std::optional<tokens::AdView> view = {}) const;
  // A risk token after a fresh completed view of ad unit `unit`.
  std::string VideoToken(std::int64_t nowMs, std::int64_t unit) const;

 private:
  std::string Issue(tokens::TokenKind kind, std::int64_t nowMs,
                    std::optional<tokens::AdView> view) const;

  std::string m_Key;
  std::string m_Device;
};

std::int64_t WallClockMs();

// Runs `executable` with `args` to the end and returns its exit code (for command-line checks).
int RunToExit(const std::string& executable, const std::vector<std::string>& args);

}  // namespace redslice::backend
