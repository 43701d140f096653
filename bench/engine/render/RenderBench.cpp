// FullScreenDim: the play field with and without the full-screen dim. ReloadFrame: the busy
// frame that reads the let-go backdrop again.
// A busy play-field frame rendered headless with the software renderer: the full-screen
// field, 36 turning fruit, three particle systems and a blade trail, at the 1080 × 1920
// design size and at half size. Reports time per frame, draw calls, quads, overdraw (pixels
// filled over pixels of the screen) and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/engine/render/BusyField.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameStats.h"
#include "bench/support/HeadlessStart.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Simd.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

namespace {

using engine::Resources;
using engine::Sprite;
using engine::World;

// The headless application with the renderer, its output at the first argument's percent of
// 1080 x 1920; none (the benchmark skipped) without a headless video driver.
std::unique_ptr<engine::Application> StartAtPercent(benchmark::State& state) {
  auto app = bench::StartHeadless(float(state.range(0)) / 100.0f);
  if (!app) {
    state.SkipWithError("no headless video");
    return nullptr;
  }
  engine::Renderer::Install(*app);
  return app;
}

void BusyFrame(benchmark::State& state) {
  Resources::SetRoots({REDSLICE_RESOURCE_DIR});
  auto app = StartAtPercent(state);
  if (!app) return;
  render_bench::BusyField field(*app);
  if (!field.Warm(state)) return;

  const uint64_t allocsBefore = bench::AllocationCount();
  bench::FrameStats stats;
  for (auto _ : state) {
    field.Step();
    stats.Add();
  }
  stats.Report(state);
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - allocsBefore) / double(stats.Frames());
}
BENCHMARK(BusyFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// The busy frame in which the field's backdrop (a full-screen picture of its own), let go
// while unused, is needed again and read from its kept raster: against BusyFrame at the same
// size, what a page's or a level's return adds to its first frame.
void ReloadFrame(benchmark::State& state) {
  Resources::SetRoots({REDSLICE_RESOURCE_DIR, REDSLICE_GENERATED_DIR});
  auto app = StartAtPercent(state);
  if (!app) return;
  render_bench::BusyField field(*app);
  auto backdrop = Resources::Load<Sprite>("Sprites/Field/Background");
  if (!backdrop) {
    state.SkipWithError("a picture of the field is missing");
    return;
  }
  if (!field.Warm(state)) return;
  const engine::Texture& pixels = backdrop->GetTexture();
  const uint64_t reloads = engine::Texture::Reloads();
  for (auto _ : state) {
    state.PauseTiming();
    engine::Texture::SetDroppableBudget(0);
    for (int i = 0; i <= engine::Texture::kIdleFrames; ++i) engine::Texture::EndFrame();
    if (pixels.PixelsHeld()) state.SkipWithError("the backdrop was not let go");
    state.ResumeTiming();
    field.Step();
  }
  engine::Texture::SetDroppableBudget(engine::Texture::kDroppableBudget);
  state.counters["reloads_per_frame"] =
      double(engine::Texture::Reloads() - reloads) / double(state.iterations());
}
BENCHMARK(ReloadFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// The full-screen translucent dim behind every pop-up (a 16 px picture of one colour stretched
// over the 1080 x 1920 screen) over the play field: the field alone (first arg 0) and with the
// dim (1); the difference is the dim's cost. The second arg is the row loops' vector width
// (0 one pixel at a time, 1 SSE2, 2 AVX2).
void FullScreenDim(benchmark::State& state) {
  Resources::SetRoots({REDSLICE_RESOURCE_DIR});
  const auto width = engine::render_detail::Simd(state.range(1));
  auto app = bench::StartHeadless(1.0f);
  if (!app || !engine::render_detail::UseSimd(width)) {
    state.SkipWithError(app ? "the processor lacks that vector width" : "no headless video");
    return;
  }
  engine::Renderer::Install(*app);
  World& world = World::Get();
  world.CreateObject("Main Camera").AddComponent<engine::Camera>().GetTransform().localPosition = {
      0, 0, -10};
  auto& field = world.CreateObject("Field").AddComponent<engine::SpriteRenderer>();
  field.sprite = Resources::Load<Sprite>("Sprites/Field/Background");
  field.sortingOrder = -10;
  if (state.range(0)) {
    auto& dim = world.CreateObject("Dim").AddComponent<engine::SpriteRenderer>();
    dim.sprite = Resources::Load<Sprite>("Sprites/UI/Overlay_Dim");
    dim.GetTransform().localScale = {1080.0f / 16, 1920.0f / 16, 1};
  }
  for (int i = 0; i < 3; ++i) app->Step();
  bench::FrameStats stats;
  for (auto _ : state) {
    app->Step();
    stats.Add();
  }
  stats.Report(state);
  engine::render_detail::UseSimd(engine::render_detail::Simd::Avx2);
}
BENCHMARK(FullScreenDim)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
