// An idle frame of the loop (200 components, 50 routines waiting on time) and the event bus
// against direct calls.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessStart.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/LoopManager.h"
#include "engine/log/Log.h"
#include "engine/routine/Routines.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

// Does almost nothing per update, so the frame time is mainly the cost of reaching 200 components.
struct Idle : engine::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Waits about 31 years, so a started routine stays suspended for the whole benchmark and adds only
// the cost of checking its wait.
engine::Routine LongWait() {
  co_await engine::Wait::Seconds(1e9);
}

void IdleFrame(benchmark::State& state) {
  auto app = bench::StartHeadless(0.1f);
  if (!app) {
    state.SkipWithError("no headless video");
    return;
  }
  engine::World& world = engine::World::Get();
  for (int i = 0; i < 200; ++i) world.CreateObject("idle").AddComponent<Idle>();
  // One of the 200 components is enough as host: all 50 routines are started on it.
  Idle& host = *world.FindComponent<Idle>();
  for (int i = 0; i < 50; ++i) engine::Routines::Start(host, LongWait());
  LoopManager::Instance().AddUpdateListener(EventAction<>([] {}));
  for (int i = 0; i < 5; ++i) app->Step();  // Starts and first-frame growth out of the way

  // Read after the warm-up steps, so creating the objects and routines is not charged to the
  // frames.
  uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    app->Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
  state.counters["components"] = double(world.ComponentCount());
  state.counters["routines"] = double(engine::Routines::RunningCount());
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

struct Target {
  int64_t sum = 0;
  void Add(int64_t a, int64_t b) { sum += a + b; }
};

// Registers the same target and method ten times, to set one trigger against the ten calls in
// DirectCalls10.
void EventRaise10(benchmark::State& state) {
  Target t;
  EventCenter& bus = EventCenter::Instance();
  for (int i = 0; i < 10; ++i)
    bus.RegisterEvent(EventType::RefreshCurrency, EventAction<int64_t, int64_t>(&t, &Target::Add));
  int64_t a = 1;
  for (auto _ : state) {
    // The literal is written as int64_t so that both arguments have the types the listeners were
    // registered with.
    bus.TriggerEvent(EventType::RefreshCurrency, a, int64_t{2});
    benchmark::DoNotOptimize(t.sum);
  }
}
BENCHMARK(EventRaise10);

void DirectCalls10(benchmark::State& state) {
  Target t;
  int64_t a = 1;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      // Makes the compiler treat a as changed before each call. Without it the ten additions of 1
      // + 2 could be folded into a single addition of 30.
      benchmark::DoNotOptimize(a);
      t.Add(a, 2);
    }
    benchmark::DoNotOptimize(t.sum);
  }
}
BENCHMARK(DirectCalls10);

}  // namespace

BENCHMARK_MAIN();
