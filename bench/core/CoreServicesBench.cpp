// The time center ticking 1000 timers per frame, and the pools' get/release cycle once warm,
// each with its heap allocations counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "core/ListPool.h"
#include "core/ObjectPool.h"
#include "core/SceneObjectPool.h"
#include "core/TimeCenter.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

constexpr double kFrame = 1.0 / 15;

// Moves the clock on before the update, so what runs in the update already sees the new frame's
// time.
void Frame() {
  engine::Time::Advance(kFrame);
  engine::World::Get().Update();
}

// Counts allocations over the timed loop and reports them per iteration.
class AllocationsPer {
 public:
  // The count starts here and ends in the destructor, so the object must be declared after the
  // warm-up and go out of scope before any cleanup that should stay uncounted.
  explicit AllocationsPer(benchmark::State& state)
      : state_(state), before_(bench::AllocationCount()) {}
  // The max keeps the division defined when the loop ran no iterations.
  ~AllocationsPer() {
    state_.counters["allocs_per_iter"] = double(bench::AllocationCount() - before_) /
                                         double(std::max<int64_t>(1, state_.iterations()));
  }

 private:
  benchmark::State& state_;
  uint64_t before_;
};

// 1000 timers waiting (state.range(0) == 0) or 1000 repeating timers due every frame (1).
void TimersTicking(benchmark::State& state) {
  engine::Log::SetConsole(false);
  TimeCenter& center = TimeCenter::Instance();
  const bool due = state.range(0) == 1;
  int64_t runs = 0;
  std::vector<int> ids;
  // A delay of 0 is due on each frame, while 1e9 seconds is about 31 years and does not come due
  // during a run. INT_MAX repeats keep the due timers from running out.
  for (int i = 0; i < 1000; ++i)
    ids.push_back(
        center.AddTimeEvent(due ? 0.0f : 1e9f, EventAction<>([&runs] { ++runs; }), INT_MAX));
  for (int i = 0; i < 3; ++i) Frame();  // first-frame growth out of the way
  {
    // The inner scope closes the count before the counters and the removals below add allocations
    // of their own.
    AllocationsPer allocs(state);
    for (auto _ : state) Frame();
  }
  // The three warm-up frames also raised runs, so they are added to the divisor: 1000 timers that
  // each fire once a frame give 1000.
  state.counters["runs_per_frame"] = double(runs) / double(state.iterations() + 3);
  // The callbacks hold a reference to the local runs, and the time center outlives this function,
  // so the timers have to go before it returns.
  for (int id : ids) center.RemoveTimeEvent(id);
}
BENCHMARK(TimersTicking)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A delay scheduled and cancelled, as menus do many times; records come from the pool.
void DelayAddRemove(benchmark::State& state) {
  TimeCenter& center = TimeCenter::Instance();
  int sink = 0;
  EventAction<> callback([&sink] { ++sink; });
  // One untimed round puts a record in the pool before the count starts.
  center.RemoveTimeEvent(center.AddTimeEvent(1, callback));
  AllocationsPer allocs(state);
  for (auto _ : state) center.RemoveTimeEvent(center.AddTimeEvent(1, callback));
}
BENCHMARK(DelayAddRemove);

void SceneObjectGetRelease(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Resources::SetRoots({CORESVC_FIXTURES});
  SceneObjectPool& pool = SceneObjectPool::Instance();
  std::vector<engine::SceneObject*> live;
  // All eight are held at once, so the pool must hand out eight different objects and has that
  // many to reuse after the release.
  for (int i = 0; i < 8; ++i) live.push_back(pool.Get("Pool/Apple"));
  for (engine::SceneObject* o : live) pool.Release(o);
  AllocationsPer allocs(state);
  for (auto _ : state) {
    for (auto& o : live) o = pool.Get("Pool/Apple");
    for (engine::SceneObject* o : live) pool.Release(o);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(live.size()));
}
BENCHMARK(SceneObjectGetRelease);

struct Record {
  int64_t values[4] = {};
};

void PlainPoolsGetRelease(benchmark::State& state) {
  ObjectPool<Record> records;
  // One record and one list go through their pools first, so the loop finds something to reuse.
  records.Release(records.Get());
  ListPool<int>::Release(ListPool<int>::Get());
  AllocationsPer allocs(state);
  for (auto _ : state) {
    auto record = records.Get();
    auto list = ListPool<int>::Get();
    // The push makes the list need heap storage, so storage that is not kept between rounds shows
    // up in the allocation count.
    list->push_back(1);
    benchmark::DoNotOptimize(record.get());
    ListPool<int>::Release(std::move(list));
    records.Release(std::move(record));
  }
}
BENCHMARK(PlainPoolsGetRelease);

}  // namespace

BENCHMARK_MAIN();
