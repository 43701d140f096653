// FullScreenDim: the play field with and without the full-screen dim.
// A busy play-field frame rendered headless with the software renderer: the full-screen
// field, 36 turning fruit, three particle systems and a blade trail, at the 1080 × 1920
// design size and at half size. Reports time per frame, draw calls, quads, overdraw (pixels
// filled over pixels of the screen) and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameStats.h"
#include "bench/support/HeadlessStart.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Simd.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

using engine::Resources;
using engine::Sprite;
using engine::World;

const char* const kFruit[] = {"Apple", "Banana", "Coconut",    "Kiwi",       "Lemon",     "Orange",
                              "Peach", "Pear",   "Strawberry", "Watermelon", "RedPacket", "Bomb"};

engine::ParticleSystem& AddEffect(engine::Vec3 at, std::shared_ptr<Sprite> sprite, float rate,
                                  float gravity) {
  auto& p = World::Get().CreateObject("Effect").AddComponent<engine::ParticleSystem>();
  p.GetTransform().localPosition = at;
  p.sprite = std::move(sprite);
  p.rateOverTime = rate;
  p.startLifetime = {0.6f, 1.2f};
  p.startSpeed = {2, 5};
  p.startSize = {0.2f, 0.5f};
  p.startRotation = {0, 360};
  p.rotationSpeed = {-90, 90};
  p.shapeAngle = 180;
  p.gravityModifier = gravity;
  p.simulationSpace = engine::SimulationSpace::World;
  p.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  p.sizeOverLifetime.keys = {{0, 1}, {1, 0.3f}};
  p.sortingOrder = 5;
  return p;
}

void BusyFrame(benchmark::State& state) {
  Resources::SetRoots({REDSLICE_RESOURCE_DIR});
  auto app = bench::StartHeadless(float(state.range(0)) / 100.0f);
  if (!app) {
    state.SkipWithError("no headless video");
    return;
  }
  engine::Renderer::Install(*app);
  World& world = World::Get();
  engine::SceneObject& camera = world.CreateObject("Main Camera");
  camera.GetTransform().localPosition = {0, 0, -10};
  camera.AddComponent<engine::Camera>();

  auto& field = world.CreateObject("Field").AddComponent<engine::SpriteRenderer>();
  field.sprite = Resources::Load<Sprite>("Sprites/Field/Background");
  field.sortingOrder = -10;
  field.GetTransform().localPosition = {0, 0, 20};
  std::vector<engine::Transform*> fruit;
  for (int i = 0; i < 36; ++i) {
    auto& r = world.CreateObject("Fruit").AddComponent<engine::SpriteRenderer>();
    r.sprite = Resources::Load<Sprite>(std::string("Sprites/Entity/") + kFruit[i % 12]);
    r.GetTransform().localPosition = {float(i % 6) * 1.8f - 4.5f, float(i / 6) * 2.8f - 7.0f, 0};
    fruit.push_back(&r.GetTransform());
  }
  auto spurt = Resources::Load<engine::SpriteAtlas>("Atlas/SpurtAtlas");
  AddEffect({-3, 4, 0}, Resources::Load<Sprite>("Sprites/Effects/Sparkle"), 80, 0);
  AddEffect({3, 0, 0}, spurt->GetSprite("Spurt_Drop1"), 60, 1);
  AddEffect({0, -5, 0}, Resources::Load<Sprite>("Sprites/Effects/Smoke"), 30, -0.2f);
  engine::SceneObject& blade = world.CreateObject("Blade");
  auto& trail = blade.AddComponent<engine::TrailRenderer>();
  trail.sprite = Resources::Load<Sprite>("Sprites/Effects/BladeTrail");
  trail.time = 0.3f;
  trail.colorGradient.keys = {{0, {1, 1, 1, 1}}, {1, {0.4f, 0.9f, 1, 0}}};
  trail.widthCurve.keys = {{0, 1}, {1, 0}};
  trail.sortingOrder = 10;

  int frame = 0;
  auto step = [&] {
    const float t = float(frame++) / 15.0f;
    for (size_t i = 0; i < fruit.size(); ++i)
      fruit[i]->SetLocalEulerAngles({0, 0, t * 90 + float(i) * 10});
    blade.GetTransform().localPosition = {3 * std::cos(t * 4), 5 * std::sin(t * 4), 0};
    app->Step();
  };
  for (int i = 0; i < 30; ++i) step();  // uploads, particle pools and trail filled

  const uint64_t allocsBefore = bench::AllocationCount();
  bench::FrameStats stats;
  for (auto _ : state) {
    step();
    stats.Add();
  }
  stats.Report(state);
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - allocsBefore) / double(stats.Frames());
}
BENCHMARK(BusyFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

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
