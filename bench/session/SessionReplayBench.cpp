// Replay speed: ten minutes of autoplay recorded once against the reference backend, then
// replayed headless, offline, by the real executable; figures in game seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BackendProcess.h"
#include "bench/support/Spawn.h"

namespace {

namespace fs = std::filesystem;
using bench_support::Spawn;

constexpr int kFps = 15;
// Ten minutes at 15 frames a second: 10 * 60 * 15 = 9000 frames.
constexpr int kFrames = 10 * 60 * kFps;

// The process id keeps runs going on at the same time apart, and every call within one process
// gives the same path.
fs::path Folder() {
  return fs::temp_directory_path() / ("bench-session-" + std::to_string(getpid()));
}

// The session file, recorded on first use; empty when the backend or the game failed.
const std::string& Session() {
  // The static runs the recording once per process. A failure is kept too, as an empty path, so
  // later calls do not try again.
  static const std::string path = [] {
    // The final 0 leaves a variable that is already set alone, so the caller's environment wins
    // over these defaults.
    setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);
    setenv("REDSLICE_GENERATED", REDSLICE_GENERATED_DIR, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    std::string error;
    auto backend = redslice::backend::BackendProcess::Start(
        REDSLICE_BACKEND_EXE, {"--port", "0", "--db", (Folder() / "backend.db").string()}, error);
    if (!backend) return std::string();
    const std::string file = (Folder() / "session.jsonl").string();
    const int rc = Spawn({REDSLICE_GAME_EXE, "--headless", "--autoplay", "--seed", "5", "--frames",
                          std::to_string(kFrames), "--scale", "0.25", "--data-dir",
                          (Folder() / "live").string(), "--backend", backend->BaseUrl(),
                          "--risk-key", backend->KeyPath(), "--record", file});
    return rc == 0 ? file : std::string();
  }();
  return path;
}

void ReplayTenMinutes(benchmark::State& state) {
  // The first call records here, ahead of the timing loop, so the recording never counts as replay
  // time.
  if (Session().empty()) {
    state.SkipWithError("no session could be recorded");
    return;
  }
  const char* drawAll = std::getenv("REPLAY_DRAW_ALL");
  double wall = 0;
  for (auto _ : state) {
    const fs::path folder = Folder() / "replay";
    // Each replay starts from an empty data folder, so no save from the previous one carries over;
    // this happens before the clock starts.
    fs::remove_all(folder);
    std::vector<std::string> args = {REDSLICE_GAME_EXE, "--headless",    "--scale",  "0.25",
                                     "--data-dir",      folder.string(), "--replay", Session()};
    if (drawAll && *drawAll == '1') args.push_back("--draw-all");
    const auto start = std::chrono::steady_clock::now();
    const int rc = Spawn(args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) {
      state.SkipWithError(("the replay exited with " + std::to_string(rc)).c_str());
      return;
    }
    // UseManualTime below makes this the iteration's time, leaving out the folder clean-up.
    state.SetIterationTime(seconds);
    wall += seconds;
  }
  // Three iterations give 3 * 600 = 1800 game seconds; over 90 wall seconds that reports 20.
  const double gameSeconds = double(kFrames) / kFps * double(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wall;
}

}  // namespace

BENCHMARK(ReplayTenMinutes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Every replay reads the session file in this folder, so it goes only after all benchmarks have
  // run.
  fs::remove_all(Folder());
  return 0;
}
