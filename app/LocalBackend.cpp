#include "app/LocalBackend.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
// The backend is listening in well under a second; the bound only keeps a broken one from
// holding the start for long.
constexpr auto kStartTime = std::chrono::seconds(10);
constexpr auto kStopTime = std::chrono::seconds(3);
constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr const char* kExecutable = "redslice-backend";
constexpr const char* kLogName = "backend.log";

// The port of a loopback address ("http://127.0.0.1:PORT/", "http://localhost:PORT/"); 0 for
// any other.
int LoopbackPort(const std::string& url) {
  static const std::regex loopback(R"(^http://(127\.0\.0\.1|localhost):(\d{1,5})/)");
  std::smatch match;
  if (!std::regex_search(url, match, loopback)) return 0;
  const int port = std::stoi(match[2].str());
  return port <= 65535 ? port : 0;
}

bool Answers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Starts the executable with its output added to `log`, which only the player may read (a first
// run writes the operator console's password into it, and it is kept, not overwritten), from
// `from` bytes on; -1 when it cannot be started.
pid_t Spawn(const std::string& executable, std::vector<std::string> args, const std::string& log,
            off_t& from) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return -1;
  ::fchmod(out, 0600);
  from = ::lseek(out, 0, SEEK_END);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The backend ends with the game, even with a game that is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execv(executable.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out);
  return pid;
}

// The address the backend's first line (written after `from`) names once it listens; empty
// when it ended or did not get there in time.
std::string WaitForAddress(pid_t pid, const std::string& log, off_t from) {
  static const std::regex listening(R"(listening on (http://[^ \n]+/))");
  for (const auto deadline = Clock::now() + kStartTime; Clock::now() < deadline;) {
    std::ifstream in(log);
    in.seekg(from);
    std::stringstream text;
    text << in.rdbuf();
    const std::string output = text.str();
    std::smatch match;
    if (std::regex_search(output, match, listening)) return match[1].str();
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return {};
    std::this_thread::sleep_for(kPollStep);
  }
  return {};
}

void Stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  for (const auto deadline = Clock::now() + kStopTime; ::waitpid(pid, &status, WNOHANG) == 0;) {
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace

std::unique_ptr<LocalBackend> LocalBackend::StartUnlessOneAnswers(const std::string& defaultUrl,
                                                                  bool haveKey) {
  const int port = LoopbackPort(defaultUrl);
  if (port == 0) return nullptr;
  const std::string database = engine::Files::DataPath(DatabaseName);
  std::error_code ec;
  const bool keyHere = std::filesystem::exists(database + ".key", ec);
  // A backend whose key the game lacks would refuse every login: that one is someone else's.
  if (Answers(port) && (haveKey || keyHere)) return nullptr;
  const std::string executable =
      (std::filesystem::path(engine::Files::ExecutableFolder()) / kExecutable).string();
  if (!std::filesystem::is_regular_file(executable, ec)) {
    engine::Log::Warning("app: no backend answers at {} and none is installed beside the game",
                         defaultUrl);
    return nullptr;
  }
  const std::string log = engine::Files::DataPath(kLogName);
  off_t from = 0;
  const pid_t pid =
      Spawn(executable, {"--host", "127.0.0.1", "--port", "0", "--db", database}, log, from);
  const std::string url = pid > 0 ? WaitForAddress(pid, log, from) : std::string();
  if (url.empty()) {
    if (pid > 0) Stop(pid);
    engine::Log::Error("app: the local backend did not start (its output: {})", log);
    return nullptr;
  }
  engine::Log::Info("app: started the local backend (process {}) at {}", pid, url);
  return std::make_unique<LocalBackend>(pid, url);
}

LocalBackend::~LocalBackend() {
  Stop(m_Pid);
  engine::Log::Info("app: stopped the local backend (process {})", m_Pid);
}
