/*
 * Runs the backend as a child process and makes signed tokens for talking to it.
 * BackendProcess::Start launches the program with its standard output on a pipe, then waits for
 * the line that announces the listening address and takes the port from it. Stop ends and reaps
 * the child, and the destructor calls it too. DeviceSigner stands apart: it holds a key and a
 * device name and signs tokens with them.
 */
#include "BackendProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <stdexcept>

extern char** environ;

namespace redslice::backend {

namespace {

constexpr int kStartTimeoutMs = 10'000;

// The pointers borrow from `executable` and `args`, which must outlive the result. The closing
// null marks the end of the list for posix_spawn.
std::vector<char*> Argv(const std::string& executable, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A child killed by a signal gives 128 plus its number, as shells do: SIGTERM (15) gives 143. Both
// normal results are 0 or more, which Stop relies on.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reads what is available within `timeoutMs`; false at end of file or time-out.
bool ReadSome(int fd, std::string& into, int timeoutMs) {
  pollfd waiting{fd, POLLIN, 0};
  if (poll(&waiting, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

BackendProcess::BackendProcess(pid_t pid, int outFd) : m_Pid(pid), m_OutFd(outFd) {}

std::unique_ptr<BackendProcess> BackendProcess::Start(const std::string& executable,
                                                      const std::vector<std::string>& args,
                                                      std::string& error) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 puts on standard
  // output lacks the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  pid_t pid = 0;
  auto argv = Argv(executable, args);
  const int rc = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or reading would never meet end of file after the child
  // exits.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    error = "cannot start " + executable;
    return nullptr;
  }
  // From here the object owns the child and the read end, so an early return cleans up both.
  auto process = std::make_unique<BackendProcess>(pid, pipeFds[0]);
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    // --key wins wherever it stands; without it the path is the database's plus ".key", so "a.db"
    // gives "a.db.key".
    if (args[i] == "--key") process->m_KeyPath = args[i + 1];
    if (args[i] == "--db" && process->m_KeyPath.empty()) process->m_KeyPath = args[i + 1] + ".key";
  }
  const std::regex listening(R"(listening on http://[^:]+:(\d+)/)");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  std::smatch match;
  while (!std::regex_search(process->m_Output, match, listening)) {
    // Worked out anew on each pass, so the time limit covers the whole start and not each read.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 ||
        !ReadSome(process->m_OutFd, process->m_Output, static_cast<int>(left.count()))) {
      error = "backend did not start: " + process->m_Output;
      return nullptr;  // the destructor stops whatever did start
    }
  }
  process->m_Port = std::stoi(match[1].str());
  // Changes this process's own environment, replacing an earlier value; children started later
  // inherit it.
  setenv("REDSLICE_RISK_KEY", process->m_KeyPath.c_str(), 1);
  return process;
}

BackendProcess::~BackendProcess() {
  Stop();
  close(m_OutFd);
}

std::string BackendProcess::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(m_Port) + "/";
}

int BackendProcess::Stop(int signal) {
  // Once reaped, the pid may belong to another process, so a second call must not signal it; it
  // returns the stored code.
  if (m_ExitCode >= 0) return m_ExitCode;
  kill(m_Pid, signal);
  int status = 0;
  waitpid(m_Pid, &status, 0);
  m_ExitCode = ExitCodeOf(status);
  ReadRest();
  return m_ExitCode;
}

void BackendProcess::ReadRest() {
  // Ends at end of file, or after one second without output.
  while (ReadSome(m_OutFd, m_Output, 1000)) {
  }
}

DeviceSigner::DeviceSigner(std::string key, std::string device)
    : m_Key(std::move(key)), m_Device(std::move(device)) {}

DeviceSigner DeviceSigner::FromKeyFile(const std::string& keyFile, std::string device) {
  std::string error;
  auto key = tokens::ReadKeyFile(keyFile, error);
  if (!key) throw std::runtime_error(error);
  return DeviceSigner(std::move(*key), std::move(device));
}

std::string DeviceSigner::Issue(tokens::TokenKind kind, std::int64_t nowMs,
                                std::optional<tokens::AdView> view) const {
  tokens::SignedToken token;
  token.kind = kind;
  token.device = m_Device;
  token.issuedAt = nowMs;
  // A fresh nonce makes tokens differ even for the same device and time.
  token.nonce = tokens::RandomHex(16);
  token.view = std::move(view);
  return tokens::Sign(token, m_Key);
}

std::string DeviceSigner::WeChatCode(std::int64_t nowMs) const {
  return Issue(tokens::TokenKind::WeChatCode, nowMs, std::nullopt);
}

std::string DeviceSigner::RiskToken(std::int64_t nowMs, std::optional<tokens::AdView> view) const {
  return Issue(tokens::TokenKind::Risk, nowMs, std::move(view));
}

std::string DeviceSigner::VideoToken(std::int64_t nowMs, std::int64_t unit) const {
  return RiskToken(nowMs, tokens::AdView{std::to_string(unit), tokens::RandomHex(16)});
}

std::int64_t WallClockMs() {
  // The system clock counts from the Unix epoch, unlike the steady clock behind the start
  // deadline.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int RunToExit(const std::string& executable, const std::vector<std::string>& args) {
  pid_t pid = 0;
  auto argv = Argv(executable, args);
  // The path is used as given, with no search through PATH. The child shares this process's
  // output, and -1 means it could not be started or its status was not understood.
  if (posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return ExitCodeOf(status);
}

}  // namespace redslice::backend
