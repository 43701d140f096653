// The menu frame of bench_menuframe (the main menu over a running level, the bot slicing) drawn
// into a real window on an X server of the benchmark's own (Xvfb), against the same scene drawn
// offscreen, at the same size. First arg, the path: 0 offscreen (headless), 1 a window drawn by
// the game's own raster (what a machine whose GL runs on the processor gets), 2 a window with
// SDL's accelerated renderer (what a GPU gets; under Xvfb Mesa's llvmpipe, whose threads' time
// counts too). Second arg: the output in percent of 1080 × 1920. Frames are paced to 15 a
// second on every path (the window as the launcher's; offscreen the benchmark waits out the
// rest of each frame), each advancing the clock by one frame, so every path plays the same
// frames. CPU is the whole process's time per drawn frame; server_ms_per_frame the X server's.
// One scene per process: pick one case with --benchmark_filter (MenuWindowFrame/1/100/).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "bench/menu/PlayingScene.h"
#include "bench/support/FrameStats.h"
#include "tests/support/XServer.h"

namespace {

enum Path { kOffscreen, kOwnRaster, kAccelerated };

testing_support::XServer& Server() {
  static testing_support::XServer server("1200x2000x24");  // tall enough for a full-size window
  return server;
}

menu_test::MenuOptions Options(Path path, int percent) {
  menu_test::MenuOptions options{.scale = float(percent) / 100.0f};
  if (path == kOffscreen) {
    testing_support::UseNoWindows();
    return options;
  }
  Server().UseForWindows();
  options.window =
      path == kAccelerated ? engine::RendererKind::Accelerated : engine::RendererKind::Software;
  return options;
}

void MenuWindowFrame(benchmark::State& state) {
  const auto path = Path(state.range(0));
  const int percent = int(state.range(1));
  static const int64_t made = state.range(0) * 1000 + percent;
  if (made != state.range(0) * 1000 + percent) {
    state.SkipWithError("one case per process (--benchmark_filter)");
    return;
  }
  if (path != kOffscreen && Server().Display().empty()) {
    state.SkipWithError("no Xvfb to open a window on");
    return;
  }
  menu_test::MenuScene& scene = menu_bench::PlayingScene(false, Options(path, percent));
  bench::FrameStats stats;
  const double serverBefore = Server().CpuSeconds();
  auto frameEnd = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frameEnd += std::chrono::microseconds(1000000 / 15);
    scene.Frames(1);
    stats.Add();
    if (path == kOffscreen) std::this_thread::sleep_until(frameEnd);
  }
  stats.Report(state);
  if (path != kOffscreen)
    state.counters["server_ms_per_frame"] =
        1000 * (Server().CpuSeconds() - serverBefore) / double(stats.Frames());
}

}  // namespace

BENCHMARK(MenuWindowFrame)
    ->ArgsProduct({{kOffscreen, kOwnRaster, kAccelerated}, {50, 100}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
