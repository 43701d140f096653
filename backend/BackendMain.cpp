// redslice-backend: the reference backend the game talks to. See README.md.
#include <fmt/format.h>
#include <pthread.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>

#include "BackendOptions.h"
#include "BackendServer.h"
#include "Database.h"
#include "WithdrawReview.h"

using namespace redslice::backend;

namespace {

// Signals are taken by a thread of their own, so stopping the server never runs inside a
// signal handler.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Makes the folders of `path` that are missing, each readable by this user only (the database
// in it holds every account). Folders already there keep their modes.
void MakePrivateFolders(const std::filesystem::path& path) {
  std::filesystem::path made;
  for (const auto& part : path) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::runtime_error(
          fmt::format("cannot make the folder '{}': {}", made.string(), std::strerror(errno)));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto command = ParseBackendOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!command) {
    fmt::print(stderr, "redslice-backend: {}\n{}", error, BackendUsage());
    return 2;
  }
  if (command->help) {
    fmt::print("{}", BackendUsage());
    return 0;
  }
  const BackendConfig* config = &command->config;
  if (!command->review.empty()) {
    try {
      return RunWithdrawReview(*config, command->review, std::cin);
    } catch (const std::exception& fault) {
      fmt::print(stderr, "redslice-backend: {}\n", fault.what());
      return 1;
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // inherited by every server thread
  try {
    // A fresh data folder is normal for a first run.
    const auto folder = std::filesystem::path(config->dbPath).parent_path();
    if (!IsPostgresAddress(config->dbPath) && !folder.empty()) MakePrivateFolders(folder);
    BackendServer server(*config);
    server.Bind();
    std::thread stopper([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      server.Stop();
    });
    fmt::print("redslice-backend listening on {} (database {})\n", server.BaseUrl(),
               RedactedAddress(config->dbPath));
    // Shown this once: only its salted hash is kept.
    if (const auto password = server.FirstRunPassword()) {
      fmt::print(
          "redslice-backend console operator 'admin' password: {} (change it with "
          "admin-password)\n",
          *password);
    }
    std::fflush(stdout);
    server.Serve();
    // Serve returns only after a stop signal (or a failed listen loop); wake the stopper
    // in the latter case so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    fmt::print("redslice-backend stopped\n");
    return 0;
  } catch (const std::exception& fault) {
    fmt::print(stderr, "redslice-backend: {}\n", fault.what());
    return 1;
  }
}
