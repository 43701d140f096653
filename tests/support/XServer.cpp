#include "tests/support/XServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {

XServer::XServer(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                   "0",    screen,       "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the process that started it, even one that crashes: left behind,
    // it would hold the output pipes of whoever ran that process (a test runner) open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);  // gone before the signal was asked for
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);  // what it says is on stderr
    close(fds[0]);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string display;
  char c;
  // Xvfb writes the number once it listens; it ends the line (or exits, closing the pipe).
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  close(fds[0]);
  if (!display.empty()) display_ = ":" + display;
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void XServer::UseForWindows() const {
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

void UseNoWindows() {
  unsetenv("SDL_VIDEODRIVER");
}

double XServer::CpuSeconds() const {
  if (pid_ <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name (in parentheses) may hold spaces; the fields after it are plain.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
  return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace testing_support
