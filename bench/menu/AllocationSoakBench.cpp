// Three minutes of game time played by the autoplay bot in the real game (headless, drawn at
// 1080 × 1920, the launcher's reward wiring on): heap allocations per frame (C++ and C heaps
// apart) over the whole run,
// from the first and the second level's start on (the pools are warmed at each start; by the
// second every page and pop-up of a level's end has been loaded once), and per phase of play,
// so a phase that still allocates shows by name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/Autoplay.h"
#include "app/Bootstrap.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/DesignSizeScene.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "screens/startup/LoadingPage.h"

namespace {

constexpr int kFps = 15;
constexpr int kFrames = 3 * 60 * kFps;

enum Phase { BeforeFirstLevel, LevelStart, Running, Paused, BetweenLevels, kPhases };
constexpr std::array<const char*, kPhases> kPhaseNames = {"before_first_level", "level_start",
                                                          "running", "paused", "between_levels"};

struct Tally {
  uint64_t allocations = 0;
  uint64_t cAllocations = 0;
  int frames = 0;
  int allocatingFrames = 0;
};

// Both heaps' counts at one moment, on the game's thread and on the others.
struct Counts {
  uint64_t cxx = 0, c = 0, cxxOther = 0, cOther = 0;
  static Counts Now() {
    return {bench::AllocationCount(), bench::CAllocationCount(),
            bench::OtherThreadAllocationCount(), bench::OtherThreadCAllocationCount()};
  }
  Counts operator-(const Counts& o) const {
    return {cxx - o.cxx, c - o.c, cxxOther - o.cxxOther, cOther - o.cOther};
  }
};

GlobalEnum::GameState StateNow() {
  return GameManager::Instance().CurrentState();
}

// What a played frame was part of: the pages before the first level; the frame a level
// started on (where the pools are warmed); a level running; paused for an offer; or the result
// flow, menu and countdown between levels.
Phase PhaseOf(GlobalEnum::GameState before, GlobalEnum::GameState after, int levelsStarted) {
  using GameState = GlobalEnum::GameState;
  if (after == GameState::Running && before == GameState::None) return LevelStart;
  if (levelsStarted == 0) return BeforeFirstLevel;
  if (after == GameState::Running) return Running;
  if (after == GameState::Pause) return Paused;
  return BetweenLevels;
}

void AutoplayAllocations(benchmark::State& state) {
  for (auto _ : state) {
    auto options = menu_test::MenuOptions{.scale = 1, .recordSounds = false};
    menu_test::MenuScene& scene = bench::DesignSizeScene(options);
    WireManagers();
    // What the loading page wakes after its login in the launcher (the scene opens the menu
    // without it): the task list.
    for (const EventAction<>& step : LoadingPage::InitGameSteps) step();
    AutoplayBot& bot = *InstallAutoplay();
    scene.Open();
    std::array<Tally, kPhases> phases{};
    // REDSLICE_ALLOC_SITES=N: the call sites of the allocations from the Nth level's start on
    // (on stderr, as module+offset for addr2line).
    const char* sitesFrom = std::getenv("REDSLICE_ALLOC_SITES");
    const int traceFrom = sitesFrom ? std::max(1, std::atoi(sitesFrom)) : 0;
    const Counts atStart = Counts::Now();
    std::array<Counts, 2> atLevelStart{};  // after the frames of the first two level starts
    std::array<int, 2> levelStartFrame = {-1, -1};
    int levelsStarted = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      const GlobalEnum::GameState before = StateNow();
      const Counts countsBefore = Counts::Now();
      scene.Frames(1);
      const Counts made = Counts::Now() - countsBefore;
      const Phase phase = PhaseOf(before, StateNow(), levelsStarted);
      if (phase == LevelStart) {
        if (levelsStarted < 2) {
          atLevelStart[size_t(levelsStarted)] = Counts::Now();
          levelStartFrame[size_t(levelsStarted)] = frame;
        }
        if (++levelsStarted == traceFrom) bench::TraceAllocations(true);
      }
      Tally& tally = phases[phase];
      tally.allocations += made.cxx;
      tally.cAllocations += made.c;
      ++tally.frames;
      tally.allocatingFrames += made.cxx + made.c > 0;
    }
    const Counts atEnd = Counts::Now();
    if (traceFrom) bench::PrintAllocationSites(stderr, 400);
    // C++ allocations on the game's thread; C allocations there ("c_"); and both on the other
    // threads ("other_threads_", "c_other_threads_": audio, the transfer layer's workers).
    auto report = [&state](const std::string& suffix, const Counts& made, double frames) {
      state.counters["allocs_per_frame" + suffix] = double(made.cxx) / frames;
      state.counters["c_allocs_per_frame" + suffix] = double(made.c) / frames;
      state.counters["other_threads_allocs_per_frame" + suffix] = double(made.cxxOther) / frames;
      state.counters["c_other_threads_allocs_per_frame" + suffix] = double(made.cOther) / frames;
    };
    report("", atEnd - atStart, kFrames);
    // From the end of a level start's frame to the end of the run.
    const char* after[2] = {"_after_first_level_start", "_after_second_level_start"};
    for (size_t i = 0; i < 2; ++i)
      if (levelStartFrame[i] >= 0)
        report(after[i], atEnd - atLevelStart[i], double(kFrames - levelStartFrame[i] - 1));
    state.counters["first_level_frame"] = levelStartFrame[0];
    for (int p = 0; p < kPhases; ++p) {
      const Tally& tally = phases[size_t(p)];
      const std::string name = kPhaseNames[size_t(p)];
      state.counters["frames_" + name] = tally.frames;
      const double frames = std::max(tally.frames, 1);
      state.counters["allocs_per_frame_" + name] = double(tally.allocations) / frames;
      state.counters["c_allocs_per_frame_" + name] = double(tally.cAllocations) / frames;
      state.counters["allocating_frames_" + name] = tally.allocatingFrames;
    }
    state.counters["levels_started"] = levelsStarted;
    state.counters["level_reached"] = LevelManager::Instance().CurrentLevel().LevelID();
    state.counters["swipes"] = bot.SwipeCount();
  }
}

}  // namespace

// The game's managers are singletons: one game per process, so one iteration.
BENCHMARK(AutoplayAllocations)->Iterations(1)->Unit(benchmark::kSecond);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
