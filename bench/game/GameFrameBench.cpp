// One frame of a running level without drawing: the game's logic, the physics steps and the
// blade's ray, with 30 entities in flight; and the same field while the finger sweeps through
// it and cuts (halves, juice, stains, effects).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "bench/support/AllocationCounter.h"
#include "core/GlobalEnum.h"
#include "data/ConstValue.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/EntityBase.h"
#include "game/EntityLuanchVehicle.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "tests/scenes/game/GameScene.h"

namespace {

constexpr int kInFlight = 30;
constexpr int kSteadyFrames = 3000;
constexpr int64_t kMostWarmFrames = 40000;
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

// One field for the whole process: the game's managers are singletons that hook themselves to
// the first application's loop object (the timed recycling of effects among them), so a second
// field in the same process would never recycle and only grow.
std::unique_ptr<game_test::GameScene> g_field;

game_test::GameScene& Field() {
  if (!g_field) {
    engine::Log::SetConsole(false);
    setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);  // run by hand: the source tree
    game_test::SceneOptions options;
    options.drawing = false;
    g_field = std::make_unique<game_test::GameScene>(options);
    engine::Random::Seed(3);
    g_field->StartLevel();
    // Pressed through the script, which the application plays inside the frame.
    engine::Input::ParseScript(fmt::format("{} down 60 60\n", engine::Time::UnscaledSinceStart()),
                               "bench");
  }
  return *g_field;
}

// A finger held down: still in a corner (one ray a frame that meets nothing), or sweeping
// across the field (one ray a frame that cuts what it meets).
void Frame(benchmark::State& state, bool sweep) {
  game_test::GameScene& scene = Field();
  // While sweeping the game stays in None: cuts split and splash but do not count, so the
  // level neither ends nor pauses for a red packet.
  GameManager::Instance().CurrentGame()->ChangeState(sweep ? GlobalEnum::GameState::None
                                                           : GlobalEnum::GameState::Running);
  auto place = [sweep](int64_t frame) {
    engine::Input::PointerMove(kScriptPointer, sweep ? SweepPoint(frame) : engine::Vec2{60, 60});
  };
  // Pools, stains and storage grow to their steady size: each kind's pool ends up holding the
  // most of that kind ever in the air at once. This field keeps more in the air than any level
  // of the table (whose pools a level's start warms), and its random peaks keep raising that
  // most for a while: it is played until kSteadyFrames frames in a row have made nothing.
  int64_t i = 0;
  for (int quiet = 0; quiet < kSteadyFrames && i < kMostWarmFrames; ++i) {
    const uint64_t made = bench::AllocationCount();
    TopUp();
    place(i);
    scene.Frames(1);
    quiet = bench::AllocationCount() == made ? quiet + 1 : 0;
  }
  state.counters["warm_frames"] = double(i);
  // The timed frames are a press of their own, as every swipe is: a press's record of cuts
  // grows with them (by doubling), and one press held through every run would still be
  // growing it.
  const double now = engine::Time::UnscaledSinceStart();
  engine::Input::ParseScript(fmt::format("{} up 60 60\n{} down 60 60\n", now, now + 0.1), "bench");
  scene.Frames(4);

  const int cutsBefore = ConstValue::FruitRedPacketCount / 2;
  // REDSLICE_ALLOC_SITES set: where the timed frames allocate (stderr, module+offset).
  const bool traceSites = std::getenv("REDSLICE_ALLOC_SITES") != nullptr;
  bench::TraceAllocations(traceSites);
  uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TopUp();
    place(frames);
    state.ResumeTiming();
    scene.Frames(1);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
  if (traceSites) bench::PrintAllocationSites(stderr, 60);
  bench::TraceAllocations(false);
  state.counters["cuts_per_frame"] =
      double(ConstValue::FruitRedPacketCount / 2 - cutsBefore) / double(frames);
  state.counters["entities"] = double(EntityManager::Instance().EntityList().size());
  state.counters["whole_entities"] = double(WholeEntities());
  // Effect instances made so far (idle or playing): steady once the pools are warm.
  const engine::SceneObject* effects = engine::World::Get().FindObject("EffectPools", true);
  state.counters["effect_objects"] = effects ? double(effects->Children().size()) : 0;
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
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_field.reset();  // before the singletons it uses go
  return 0;
}
