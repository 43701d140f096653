// The main menu over a running level with all four red packets animating: the cost of a whole
// drawn frame and of the red packets' own step, and the heap allocations of each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/Autoplay.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/DesignSizeScene.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/log/Log.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "rewards/redpackets/RedPacketController.h"
#include "screens/menu/MainMenuPage.h"
#include "tests/scenes/menu/MenuScene.h"

namespace {

constexpr int kFps = 15;

struct Menu {
  menu_test::MenuScene* scene = nullptr;  // the process's one scene
  RedPacketController* red = nullptr;
  int frame = 0;
  bool bot = false;

  // A tap on the bottom red packet every second keeps its bar moving; the bar still fills every
  // few seconds, and each fill makes the bottom red packet's analytics call and token request.
  void Step() {
    if (++frame % kFps == 0) red->Click()->OnClick();
    scene->Frames(1);
  }
};

// One game per process, reused by every benchmark run. With the
// bot the level is sliced (cut red packets open their offers); without it fruit only flies.
Menu* TheMenu(bool bot) {
  static Menu menu;
  if (menu.scene && menu.bot != bot) return nullptr;
  if (!menu.scene) {
    menu.bot = bot;
    menu.scene = &bench::DesignSizeScene();
    ConstValue::BubbleRedPacketCount = 3;
    // Far enough ahead to count down through the whole run.
    DataManager::Instance().PlayerData().FixedRedPacketTime =
        TimeUtils::NowMilliseconds() + 59 * 60 * 1000;
    LevelManager::Instance().CurrentLevel().m_RedPacketCount = 2;
    if (bot) InstallAutoplay();
    menu.red = menu.scene->Open().RedPackets();
    menu.scene->Until(
        [] { return GameManager::Instance().CurrentState() == GlobalEnum::GameState::Running; },
        10 * kFps);
    for (int i = 0; i < 3 * kFps; ++i) menu.Step();  // fruit in the air, every tween running
  }
  return &menu;
}

// range(0): 1 with the autoplay bot slicing, 0 without.
void MenuFrameWithRedPackets(benchmark::State& state) {
  Menu* menu = TheMenu(state.range(0) == 1);
  if (!menu) {
    state.SkipWithError("one game per process: pick one with --benchmark_filter");
    return;
  }
  // REDSLICE_ALLOC_SITES set: where the timed frames allocate (stderr, module+offset).
  const bool traceSites = std::getenv("REDSLICE_ALLOC_SITES") != nullptr;
  bench::TraceAllocations(traceSites);
  const uint64_t before = bench::AllocationCount();
  const uint64_t cBefore = bench::CAllocationCount();
  const uint64_t otherBefore = bench::OtherThreadAllocationCount();
  for (auto _ : state) menu->Step();
  const uint64_t made = bench::AllocationCount() - before;
  const uint64_t cMade = bench::CAllocationCount() - cBefore;
  const uint64_t otherMade = bench::OtherThreadAllocationCount() - otherBefore;
  bench::TraceAllocations(false);
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = double(made) / frames;
  state.counters["c_allocs_per_frame"] = double(cMade) / frames;
  // The other threads' (the scene's reference backend answering the slices' reports).
  state.counters["other_threads_allocs_per_frame"] = double(otherMade) / frames;
  if (traceSites) bench::PrintAllocationSites(stderr, 60);
}

void RedPacketControllerUpdate(benchmark::State& state) {
  Menu* menu = TheMenu(false);
  if (!menu) {
    state.SkipWithError("one game per process: pick one with --benchmark_filter");
    return;
  }
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) menu->red->OnUpdate();
  state.counters["allocs_per_update"] =
      double(bench::AllocationCount() - before) / double(state.iterations());
}

}  // namespace

BENCHMARK(MenuFrameWithRedPackets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(RedPacketControllerUpdate)->Unit(benchmark::kMicrosecond)->MinTime(1);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
