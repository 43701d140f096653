// Steady frames of the screens over the menu at 1080 x 1920, in the real game: a panel held
// open (the settings panel, over its dim), the turntable mid-spin and the newcomer page. Each
// reports time per frame, draw calls, quads, overdraw and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/support/AllocationCounter.h"
#include "bench/support/DesignSizeScene.h"
#include "bench/support/FrameStats.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "screens/pot/TurntablePanel.h"
#include "tests/scenes/menu/MenuScene.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

menu_test::MenuScene& OpenScene() {
  menu_test::MenuScene& scene = bench::DesignSizeScene();
  // Requests go to the discard port, where nothing listens: only the drawing is measured.
  ConstValue::Host_Http_Server = "http://127.0.0.1:9/";
  scene.Open();
  scene.Seconds(1);
  return scene;
}

// Opens `panel` on `layer`, lets its opening tween end, then times frames; `keep` runs before
// each frame (untimed) to hold the screen in the state measured.
template <class Keep>
void ScreenFrames(benchmark::State& state, std::string_view panel, int layer, Keep&& keep) {
  menu_test::MenuScene& scene = OpenScene();
  if (!UIManager::Instance().OpenPanel(panel, layer)) {
    state.SkipWithError("the screen did not open");
    return;
  }
  scene.Seconds(1);
  keep();
  scene.Frames(30);
  bench::FrameStats stats;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    keep();
    scene.Frames(1);
    stats.Add();
  }
  stats.Report(state);
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - before) / double(stats.Frames());
}

void PanelSteadyFrame(benchmark::State& state) {
  ScreenFrames(state, "SettingPage", UILayer::Layer_Panel_1, [] {});
}

// A spin lasts three seconds; a new one starts as soon as one ends (its prize's offer is left
// unopened: the spins are counted up again first).
void TurntableMidSpin(benchmark::State& state) {
  TurntablePanel* panel = nullptr;
  auto spin = [&] {
    if (!panel) panel = UIManager::Instance().GetScript<TurntablePanel>();
    if (!panel || panel->Spinning()) return;
    DataManager::Instance().PlayerData().TruntableCount = 1000;
    panel->StartTurntable();
  };
  ScreenFrames(state, "TurntablePanel", UILayer::Layer_Panel_1, spin);
}

void NewcomerPageFrame(benchmark::State& state) {
  ScreenFrames(state, "RawnessPage", UILayer::Layer_Page_2, [] {});
}

}  // namespace

BENCHMARK(PanelSteadyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(TurntableMidSpin)->Unit(benchmark::kMillisecond);
BENCHMARK(NewcomerPageFrame)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
