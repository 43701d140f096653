// One frame of a running level without drawing: the game's logic, the physics steps and the
// blade's ray, with 30 entities in flight; and the same field while the finger sweeps through
// it and cuts (halves, juice, stains, effects).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <fmt/format.h>

#include "bench/support/AllocationCounter.h"
#include "core/GlobalEnum.h"
#include "data/ConstValue.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/EntityBase.h"
#include "game/EntityLuanchVehicle.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "tests/scenes/game/GameScene.h"

namespace {

constexpr int kInFlight = 30;
constexpr int kScriptPointer = 100;  // the id scripted input gives its pointer

int WholeEntities() {
  int n = 0;
  for (const auto& e : EntityManager::Instance().EntityList())
    n += dynamic_cast<Entity*>(e.Get()) != nullptr;
  return n;
}

// Throws fruit until kInFlight whole entities are in the air.
void TopUp() {
  LuanchVehicleBase& launcher = *EntityLuanchVehicle::Instance().CurrentLuanch();
  for (int n = WholeEntities(); n < kInFlight; ++n)
    launcher.LuanchEntity(GlobalEnum::kFirstFruitID, GlobalEnum::kLastFruitID);
}

// Back and forth across the field at 900 pixels a second, through the height the throws peak
// at: it cuts what crosses its line, a few fruit a second.
engine::Vec2 SweepPoint(int64_t frame) {
  const int64_t step = frame % 30;
  const float x = 100 + 60.0f * float(step < 15 ? step : 30 - step);
  return {x, 800};
}

// A finger held down: still in a corner (one ray a frame that meets nothing), or sweeping
// across the field (one ray a frame that cuts what it meets).
void Frame(benchmark::State& state, bool sweep) {
  engine::Log::SetConsole(false);
  setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);  // run by hand: the source tree
  game_test::SceneOptions options;
  options.drawing = false;
  game_test::GameScene scene(options);
  engine::Random::Seed(3);
  LevelGame& game = scene.StartLevel();
  // While sweeping the game stays in None: cuts split and splash but do not count, so the
  // level neither ends nor pauses for a red packet.
  if (sweep) game.ChangeState(GlobalEnum::GameState::None);
  // Pressed through the script, which the application plays inside the frame.
  engine::Input::ParseScript(fmt::format("{} down 60 60\n", engine::Time::UnscaledSinceStart()),
                             "bench");
  // Pools, stains and storage grow to their steady size: each kind's pool ends up holding the
  // most of that kind ever in the air at once.
  for (int i = 0; i < 3000; ++i) {
    TopUp();
    if (sweep) engine::Input::PointerMove(kScriptPointer, SweepPoint(i));
    scene.Frames(1);
  }

  const int cutsBefore = ConstValue::FruitRedPacketCount / 2;
  uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TopUp();
    if (sweep) engine::Input::PointerMove(kScriptPointer, SweepPoint(frames));
    state.ResumeTiming();
    scene.Frames(1);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
  state.counters["cuts_per_frame"] =
      double(ConstValue::FruitRedPacketCount / 2 - cutsBefore) / double(frames);
  state.counters["entities"] = double(EntityManager::Instance().EntityList().size());
  state.counters["whole_entities"] = double(WholeEntities());
}

void RunningLevelFrame(benchmark::State& state) {
  Frame(state, false);
}
void SweepingCutFrame(benchmark::State& state) {
  Frame(state, true);
}

}  // namespace

BENCHMARK(RunningLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SweepingCutFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
