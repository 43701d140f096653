// The busy play field (BusyField.h) drawn into a real window on an X server of the benchmark's
// own (Xvfb), against the same scene drawn offscreen at the same size in the same run, so the
// window's own cost is the difference. First arg, the path: 0 offscreen (headless), 1 a
// window drawn by the game's own raster (what a machine whose GL runs on the processor gets),
// 2 a window with SDL's accelerated renderer (what a GPU gets; under Xvfb it is Mesa's
// llvmpipe, whose threads' time counts too). Second arg: the output in percent of 1080 × 1920.
// Third arg: 0 frames back to back, 1 paced as the game paces a window (each frame waits out
// the rest of its 1/15 s, where other processes take the caches). Every frame advances the
// clock by 1/15 s, so each path simulates the same frames. CPU is the whole process's time
// per drawn frame; server_ms_per_frame is the X server's (where presenting a window's picture
// costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/engine/render/BusyField.h"
#include "bench/support/FrameStats.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "tests/support/XServer.h"

namespace {

enum Path { kOffscreen, kOwnRaster, kAccelerated };

// One server for the run, tall enough for a full-size window.
testing_support::XServer& Server() {
  static testing_support::XServer server("1200x2000x24");
  return server;
}

std::unique_ptr<engine::Application> Open(Path path, int percent) {
  engine::AppConfig config;
  config.headless = path == kOffscreen;
  config.drawAll = true;
  config.width = 1080 * percent / 100;
  config.height = 1920 * percent / 100;
  config.renderer =
      path == kAccelerated ? engine::RendererKind::Accelerated : engine::RendererKind::Software;
  if (path == kOffscreen)
    testing_support::UseNoWindows();
  else
    Server().UseForWindows();
  // Now and then SDL's X11 driver reports the server unavailable when the video system starts
  // again in a process that has had the GL stack loaded (the game opens one window a
  // process); a moment later it starts.
  std::unique_ptr<engine::Application> app;
  for (int attempt = 0; attempt < 5 && !app; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app = std::make_unique<engine::Application>(config);
    if (!app->Init()) app.reset();
  }
  if (!app) return nullptr;
  engine::Time::SetTargetFrameRate(1000);  // the benchmark paces, or not, the same on every path
  app->SetFrameTimeTap([](double) { return 1.0 / 15; });
  return app;
}

void WindowFrame(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Resources::SetRoots({REDSLICE_RESOURCE_DIR});
  const auto path = Path(state.range(0));
  if (path != kOffscreen && Server().Display().empty()) {
    state.SkipWithError("no Xvfb to open a window on");
    return;
  }
  auto app = Open(path, int(state.range(1)));
  if (!app) {
    state.SkipWithError("the application did not start");
    return;
  }
  engine::Renderer::Install(*app);
  render_bench::BusyField field(*app);
  if (!field.Warm(state)) return;  // pictures pre-scaled, pools and trail filled

  bench::FrameStats stats;
  const double serverBefore = Server().CpuSeconds();
  const bool paced = state.range(2) != 0;
  auto frameEnd = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frameEnd += std::chrono::microseconds(1000000 / 15);
    field.Step();
    stats.Add();
    if (paced) std::this_thread::sleep_until(frameEnd);
  }
  stats.Report(state);
  if (path != kOffscreen)
    state.counters["server_ms_per_frame"] =
        1000 * (Server().CpuSeconds() - serverBefore) / double(stats.Frames());
}
BENCHMARK(WindowFrame)
    ->ArgsProduct({{kOffscreen, kOwnRaster, kAccelerated}, {50, 100}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
