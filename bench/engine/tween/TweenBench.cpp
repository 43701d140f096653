// 500 running tweens: the cost of one tween step and of a whole headless frame, and the heap
// allocations per frame in steady state (also while tweens finish and new ones start).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessStart.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::Tweens;

constexpr int kTweens = 500;
constexpr float kFrame = 1.0f / 15;

struct Fader : engine::Component {
  float alpha = 1;
};

// A mix like a busy screen: moves, scales, fades through getter and setter, punches and
// shakes, and sequences of two moves; all loop until the benchmark ends.
void StartMix() {
  engine::World& world = engine::World::Get();
  for (int i = 0; i < kTweens / 5; ++i) {
    engine::SceneObject& o = world.CreateObject("tweened");
    engine::Transform& t = o.GetTransform();
    Fader& f = o.AddComponent<Fader>();
    Tweens::LocalMove(t, {float(i), 300, 0}, 1.3f).SetLoops(-1, engine::LoopType::Yoyo);
    Tweens::Scale(t, 0.5f, 0.2f).SetLoops(-1, engine::LoopType::Yoyo);
    Tweens::To(
        engine::Ref<Fader>(&f), [](Fader& x) { return x.alpha; },
        [](Fader& x, float a) { x.alpha = a; }, 0.0f, 0.3f)
        .SetLoops(-1, engine::LoopType::Yoyo);
    if (i % 2)
      Tweens::PunchRotation(t, {0, 0, 30}, 1.5f).SetLoops(-1);
    else
      Tweens::ShakePosition(t, 0.5f).SetLoops(-1);
    engine::Sequence s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(t, 10, 0.3f)).Append(Tweens::LocalMoveY(t, 0, 0.3f));
    s.SetLoops(-1);
  }
}

// Warms the pools up, then times `step` once per iteration and reports allocations per frame.
template <class Step>
void Measure(benchmark::State& state, int warmFrames, Step step) {
  for (int i = 0; i < warmFrames; ++i) step();
  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
  state.counters["tweens"] = double(Tweens::ActiveCount());
  Tweens::KillAll();
}

void StepTweens() {
  Tweens::Update(kFrame, kFrame);
}

void TweenStep500(benchmark::State& state) {
  engine::Log::SetConsole(false);
  StartMix();
  Measure(state, 30, StepTweens);
  engine::World::Get().Clear();
}
BENCHMARK(TweenStep500)->Unit(benchmark::kMicrosecond);

// Tweens of one second that start a new tween from their completion callback (a capture of
// two pointers), so about 33 finish and 33 start every frame.
void Relay(engine::Transform* t, int* started) {
  ++*started;
  Tweens::LocalMoveX(*t, float(*started % 7), 1.0f).OnComplete([t, started] { Relay(t, started); });
}

void TweenChurn500(benchmark::State& state) {
  engine::Log::SetConsole(false);
  std::vector<int> started(kTweens, 0);
  engine::World& world = engine::World::Get();
  for (int i = 0; i < kTweens; ++i) {
    engine::Transform& t = world.CreateObject("relay").GetTransform();
    Tweens::Delay(float(i % 15) * kFrame).OnComplete([&t, s = &started[size_t(i)]] {
      Relay(&t, s);
    });
  }
  Measure(state, 60, StepTweens);
  world.Clear();
}
BENCHMARK(TweenChurn500)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the application with the mix running in its Animate phase.
void Frame500(benchmark::State& state) {
  auto app = bench::StartHeadless(0.1f);
  if (!app) {
    state.SkipWithError("no headless video");
    return;
  }
  Tweens::Install(*app);
  StartMix();
  Measure(state, 30, [&app] { app->Step(); });
}
BENCHMARK(Frame500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
