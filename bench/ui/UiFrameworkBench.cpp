// The UI framework's gallery page drawn headless by SDL's software renderer at the 1080 × 1920
// design size.
//   GalleryFrame: whole frames with the page replaying its tip and reward flight: time per
//                 frame, draw calls, quads and overdraw per frame.
//   SteadyPanel:  the open page with a few endless tweens running and nothing appearing or
//                 ending: heap allocations per frame (the goal is none), bytes of the glyph
//                 atlas's pages.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameStats.h"
#include "bench/support/HeadlessStart.h"
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UI.h"
#include "ui/Gallery.h"
#include "ui/GalleryPanel.h"
#include "ui/UIManager.h"

namespace {

// One application per process: the benchmarks share it.
engine::Application* App() {
  static std::unique_ptr<engine::Application> app = [] {
    engine::Resources::SetRoots({REDSLICE_RESOURCE_DIR, REDSLICE_GENERATED_DIR});
    engine::Files::SetDataFolder(std::string(REDSLICE_GENERATED_DIR) + "/bench_uifw_data");
    auto made = bench::StartHeadless(1, engine::Time::TargetFrameRate());
    if (!made) return made;
    engine::UI::Install(*made);
    engine::Tweens::Install(*made);
    engine::Audio::Open();
    engine::RegisterRenderComponents();
    OpenGallery();
    for (int i = 0; i < 30; ++i) made->Step();  // loads, glyph pictures, pools and the first demo
    return made;
  }();
  return app.get();
}

void GalleryFrame(benchmark::State& state) {
  engine::Application* app = App();
  if (!app) {
    state.SkipWithError("no headless video");
    return;
  }
  UIManager::Instance().GetScript<GalleryPanel>()->AutoDemo = true;
  bench::FrameStats stats;
  for (auto _ : state) {
    app->Step();
    stats.Add();
  }
  stats.Report(state);
}
BENCHMARK(GalleryFrame)->Unit(benchmark::kMillisecond);

void SteadyPanel(benchmark::State& state) {
  engine::Application* app = App();
  if (!app) {
    state.SkipWithError("no headless video");
    return;
  }
  auto* page = UIManager::Instance().GetScript<GalleryPanel>();
  page->AutoDemo = false;
  static const bool pulsing = [page] {  // once, however often the benchmark repeats
    engine::Transform& ribbon = *page->GetTransform().Find("Box/Ribbon");
    engine::Transform& claim = *page->GetTransform().Find("Box/Buttons/Claim");
    engine::Tweens::Scale(ribbon, 1.06f, 0.8f).SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::LocalRotate(claim, {0, 0, 4}, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
    return true;
  }();
  (void)pulsing;
  for (int i = 0; i < 60; ++i) app->Step();  // flights and tips of the earlier demo end
  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    app->Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
  state.counters["running_tweens"] = double(engine::Tweens::ActiveCount());
  state.counters["glyph_page_bytes"] = double(engine::ui_detail::GlyphAtlas::Shared().PixelBytes());
}
BENCHMARK(SteadyPanel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
