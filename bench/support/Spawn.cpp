/*
 * Starts the child with posix_spawn, then blocks in wait4, which gives exit status and resource
 * usage together.
 */
#include "bench/support/Spawn.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench_support {

int Spawn(const std::vector<std::string>& args, long* peakKilobytes) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn takes the first argument as a path, without searching PATH.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
  // Death by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bench_support
