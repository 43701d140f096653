// A frame of the play field's physics at 15 frames a second: the fixed steps of 1/15 s, two
// all-hits ray casts through the field, and throws again for bodies that fell below it (moved
// through their transforms, as the launchers place entities).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 15;

// From one unit below the field, upwards, leaning to the middle, spinning.
void Throw(Rigidbody& body) {
  float x = Random::Range(-3.4f, 3.4f);
  body.GetTransform().localPosition = {x, -10.6f, Random::Range(-3.0f, 3.0f)};
  body.SetVelocity({-0.5f * x, Random::Range(15.0f, 17.0f), 0});
  body.SetAngularVelocity({float(Random::Range(0, 5)), float(Random::Range(0, 5)), 0});
}

void PhysicsFrame(benchmark::State& state) {
  Log::SetConsole(false);
  Random::Seed(7);
  World& world = World::Get();
  SceneObject& field = world.CreateObject("Entities");
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = world.CreateObject("Fruit", &field.GetTransform());
    o.SetLayer(Layers::NameToLayer("Entity"));
    bodies.push_back(&o.AddComponent<Rigidbody>());
    o.AddComponent<SphereCollider>().radius = 0.6f;
    Throw(*bodies.back());
  }
  const unsigned mask = Layers::Mask("Entity");
  std::vector<RaycastHit> hits;
  double accumulator = 0;
  size_t hitCount = 0;
  auto frame = [&] {
    for (accumulator += kFrame; accumulator >= Time::FixedDeltaTime();
         accumulator -= Time::FixedDeltaTime())
      Physics::Step(Time::FixedDeltaTime());
    for (float x : {-1.0f, 1.0f}) {
      Physics::RaycastAll({x, 0, -10}, {0, 0, 1}, 100, mask, hits);
      hitCount += hits.size();
    }
    for (Rigidbody* body : bodies)
      if (body->GetTransform().localPosition.y < -12) Throw(*body);
  };
  for (int i = 0; i < 200; ++i) frame();  // every body thrown again at least once: storage grown

  hitCount = 0;
  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
  state.counters["hits_per_cast"] = double(hitCount) / double(2 * frames);
  state.counters["bodies"] = double(Physics::BodyCount());
  world.Clear();
}
BENCHMARK(PhysicsFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
