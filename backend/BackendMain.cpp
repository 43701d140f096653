// redslice-backend: the reference backend the game talks to. See README.md.
#include <fmt/format.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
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

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto command = ParseBackendOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!command) {
    fmt::print(stderr, "redslice-backend: {}\n{}", error, BackendUsage());
    return 2;
  }
  const BackendConfig* config = &command->config;
  if (!command->review.empty()) {
    try {
      return RunWithdrawReview(*config, command->review);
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
    if (!IsPostgresAddress(config->dbPath) && !folder.empty()) {
      std::filesystem::create_directories(folder);
    }
    BackendServer server(*config);
    server.Bind();
    std::thread stopper([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      server.Stop();
    });
    fmt::print("redslice-backend listening on {} (database {})\n", server.BaseUrl(),
               RedactedAddress(config->dbPath));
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
