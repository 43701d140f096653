// One frame of the real game drawn headless at 1080 × 1920: the main menu over a running
// level, the bot slicing (game logic, physics, the blade, the world pass and the interface
// pass with every counter, label and button of the page): time, draw calls, quads and overdraw
// per frame of the whole frame, and the interface pass's own draw calls and quads.
#include <benchmark/benchmark.h>

#include "bench/menu/PlayingScene.h"
#include "bench/support/FrameStats.h"
#include "engine/ui/UI.h"

namespace {

void MenuFrame(benchmark::State& state) {
  menu_test::MenuScene& scene = menu_bench::PlayingScene();
  bench::FrameStats stats;
  for (auto _ : state) {
    scene.Frames(1);
    stats.Add();
  }
  stats.Report(state);
  const engine::UIStats& ui = engine::UI::Stats();
  state.counters["ui_draw_calls"] = ui.drawCalls;
  state.counters["ui_quads"] = ui.quads;
}

}  // namespace

BENCHMARK(MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(5);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
