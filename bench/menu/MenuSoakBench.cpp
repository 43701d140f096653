// Ten minutes of game time played by the autoplay bot in the real game, drawn at 1080 × 1920:
// the process's peak resident memory, and the live scene objects at each level's start
// (after the first one, pools and caches are warm: the count should hold still).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "bench/support/AllocationCounter.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "tests/scenes/menu/MenuScene.h"

namespace {

constexpr int kFps = 15;
constexpr int kSoakFrames = 10 * 60 * kFps;
constexpr int k3MinFrames = 3 * 60 * kFps;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Scene objects (each with its transform and components, as Object::LiveCount counts them)
// inside instances of templates, which the game pools and caches, and outside them.
struct Census {
  size_t live = 0;  // Object::LiveCount
  size_t outside = 0;
  size_t inInstances = 0;
  int instances = 0;
  int activeInstances = 0;  // at a level's start: the pages and pop-ups, the rest idle in pools
};

void Count(const engine::SceneObject& object, bool inInstance, Census& census) {
  const bool instance = inInstance || object.Name().ends_with("(Clone)");
  census.instances += instance && !inInstance;
  census.activeInstances += instance && !inInstance && object.ActiveInHierarchy();
  (instance ? census.inInstances : census.outside) += 2 + object.Components().size();
  for (const auto& child : object.Children()) Count(*child, instance, census);
}

Census TakeCensus() {
  Census census;
  census.live = engine::Object::LiveCount();
  for (const auto& root : engine::World::Get().Roots()) Count(*root, false, census);
  return census;
}

bool Running() {
  return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running;
}

// Every cleared level is played again (range 1): the throws keep one difficulty, so the
// pools fill once and the live objects at each level's start must hold still. Range 0 follows
// the level table, whose later levels throw more at once.
void ReplayClearedLevels() {
  EventCenter::Instance().RegisterEvent(EventType::StageClear, EventAction<>([] {
                                          LevelManager& levels = LevelManager::Instance();
                                          if (const LevelConfig* first = levels.GetConfig(1))
                                            levels.CurrentLevel().ResetLevel(*first);
                                        }));
}

void AutoplaySoak(benchmark::State& state) {
  // The game's managers are singletons: one game per process.
  static bool played = false;
  if (std::exchange(played, true)) {
    state.SkipWithError("one soak per process: pick it with --benchmark_filter");
    return;
  }
  engine::Log::SetConsole(false);
  setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);  // run by hand: the source tree
  setenv("REDSLICE_GENERATED", REDSLICE_GENERATED_DIR, 0);
  for (auto _ : state) {
    menu_test::MenuScene scene({.scale = 1});
    AutoplayBot& bot = *InstallAutoplay();
    scene.Open();  // the game's own StageClear handler comes first
    if (state.range(0) == 1) ReplayClearedLevels();
    // Live objects at each level's start (its countdown over, the field empty) and when.
    std::vector<std::pair<int, size_t>> starts;
    Census halfway, last;  // at the last level start of each half
    size_t most = 0;
    bool wasRunning = false;
    // Heap allocations per frame over the first three minutes of play, from the second
    // level's start on (every kind of object met once by then), and over the whole soak.
    const uint64_t allocsAtStart = bench::AllocationCount();
    uint64_t allocsAtLevel2 = 0, allocsAt3Min = 0;
    int level2Frame = -1;
    for (int frame = 0; frame < kSoakFrames; ++frame) {
      if (frame == k3MinFrames) allocsAt3Min = bench::AllocationCount();
      scene.Frames(1);
      const size_t live = engine::Object::LiveCount();
      most = std::max(most, live);
      const bool running = Running();
      if (running && !wasRunning) {
        starts.emplace_back(frame, live);
        if (starts.size() == 2) level2Frame = frame, allocsAtLevel2 = bench::AllocationCount();
        (frame < kSoakFrames / 2 ? halfway : last) = TakeCensus();
      }
      wasRunning = running;
    }
    // The second level has met every kind of object once; the pools then only grow with the
    // most of a kind in the air at once, which later levels raise. "5min": the last level
    // start of the first five minutes.
    state.counters["live_level2_start"] = starts.size() > 1 ? double(starts[1].second) : 0;
    state.counters["live_5min_start"] = double(halfway.live);
    state.counters["live_last_start"] = double(last.live);
    state.counters["live_max"] = double(most);
    state.counters["levels_started"] = double(starts.size());
    state.counters["outside_instances_5min"] = double(halfway.outside);
    state.counters["outside_instances_last"] = double(last.outside);
    state.counters["instances_5min"] = halfway.instances;
    state.counters["instances_last"] = last.instances;
    state.counters["active_instances_5min"] = halfway.activeInstances;
    state.counters["active_instances_last"] = last.activeInstances;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
    state.counters["allocs_per_frame"] =
        double(bench::AllocationCount() - allocsAtStart) / double(kSoakFrames);
    if (level2Frame >= 0 && level2Frame < k3MinFrames)
      state.counters["allocs_per_frame_3min_from_level2"] =
          double(allocsAt3Min - allocsAtLevel2) / double(k3MinFrames - level2Frame);
    state.counters["level_reached"] = LevelManager::Instance().CurrentLevel().LevelID();
    state.counters["swipes"] = bot.SwipeCount();
    state.counters["taps"] = bot.TapCount();
  }
}

}  // namespace

BENCHMARK(AutoplaySoak)->ArgName("replay")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
