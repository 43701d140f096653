// Three minutes of game time played by the autoplay bot in the real game (headless, drawn at
// 1080 × 1920, the launcher's reward wiring on): heap allocations per frame over the whole run,
// from the first level's start on (the pools are warmed there), and per phase of play, so a
// phase that still allocates shows by name.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "app/Bootstrap.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/DesignSizeScene.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "screens/Autoplay.h"

namespace {

constexpr int kFps = 15;
constexpr int kFrames = 3 * 60 * kFps;

enum Phase { BeforeFirstLevel, Running, Paused, BetweenLevels, kPhases };
constexpr std::array<const char*, kPhases> kPhaseNames = {"before_first_level", "running", "paused",
                                                          "between_levels"};

struct Tally {
  uint64_t allocations = 0;
  int frames = 0;
  int allocatingFrames = 0;
};

// What the frame about to be played is part of: the pages before the first level starts; a
// level running; paused for an offer; or the result flow, menu and countdown between levels.
Phase PhaseNow(bool started) {
  switch (GameManager::Instance().CurrentState()) {
    case GlobalEnum::GameState::Running:
      return Running;
    case GlobalEnum::GameState::Pause:
      return Paused;
    default:
      return started ? BetweenLevels : BeforeFirstLevel;
  }
}

void AutoplayAllocations(benchmark::State& state) {
  for (auto _ : state) {
    auto options = menu_test::MenuOptions{.scale = 1, .recordSounds = false};
    menu_test::MenuScene& scene = bench::DesignSizeScene(options);
    WireManagers();
    AutoplayBot& bot = *InstallAutoplay();
    scene.Open();
    std::array<Tally, kPhases> phases{};
    const uint64_t atStart = bench::AllocationCount();
    uint64_t atFirstLevel = 0;
    int firstLevelFrame = -1;
    for (int frame = 0; frame < kFrames; ++frame) {
      const Phase phase = PhaseNow(firstLevelFrame >= 0);
      const uint64_t before = bench::AllocationCount();
      scene.Frames(1);
      const uint64_t made = bench::AllocationCount() - before;
      if (firstLevelFrame < 0 && PhaseNow(false) == Running) {
        // The frame that started the level warmed the pools: the steady count starts after it.
        firstLevelFrame = frame;
        atFirstLevel = bench::AllocationCount();
        continue;
      }
      if (firstLevelFrame < 0 && phase != BeforeFirstLevel) continue;
      Tally& tally = phases[phase];
      tally.allocations += made;
      ++tally.frames;
      tally.allocatingFrames += made > 0;
    }
    const uint64_t atEnd = bench::AllocationCount();
    state.counters["allocs_per_frame"] = double(atEnd - atStart) / kFrames;
    if (firstLevelFrame >= 0) {
      state.counters["first_level_frame"] = firstLevelFrame;
      state.counters["allocs_per_frame_after_first_level_start"] =
          double(atEnd - atFirstLevel) / double(kFrames - firstLevelFrame - 1);
    }
    for (int p = 0; p < kPhases; ++p) {
      const Tally& tally = phases[size_t(p)];
      const std::string name = kPhaseNames[size_t(p)];
      state.counters["frames_" + name] = tally.frames;
      state.counters["allocs_per_frame_" + name] =
          tally.frames ? double(tally.allocations) / tally.frames : 0;
      state.counters["allocating_frames_" + name] = tally.allocatingFrames;
    }
    state.counters["level_reached"] = LevelManager::Instance().CurrentLevel().LevelID();
    state.counters["swipes"] = bot.SwipeCount();
  }
}

}  // namespace

// The game's managers are singletons: one game per process, so one iteration.
BENCHMARK(AutoplayAllocations)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
