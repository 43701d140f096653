// Particle systems: bounded storage, bursts and rates, lifetimes, play/stop/clear, simulation
// space, and what they draw.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

using engine::ParticleSystem;

class RenderParticles : public render_test::RenderFixture {
 protected:
  ParticleSystem& AddSystem(engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o =
        engine::World::Get().CreateObject("Effect", parent ? &parent->GetTransform() : nullptr);
    auto& p = o.AddComponent<ParticleSystem>();
    p.sprite = SolidSprite({255, 255, 255, 255}, 16, 16);
    return p;
  }
};

TEST_F(RenderParticles, EmissionIsBoundedAndParticlesAgeOut) {
  AddCamera();
  ParticleSystem& p = AddSystem();
  p.maxParticles = 40;
  // At 15 frames per second this asks for about 67 particles a frame, so the cap of 40 is reached
  // within the first frames and refilled as particles die.
  p.rateOverTime = 1000;
  p.startLifetime = {0.5f, 1.0f};
  Frames(10);
  EXPECT_EQ(p.ParticleCount(), 40);
  EXPECT_EQ(engine::Renderer::Stats().quads, 40);
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 1);
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_TRUE(p.IsAlive());
  Frames(2);
  EXPECT_GT(p.ParticleCount(), 0) << "stopping lets live particles finish";
  // With the two frames above, 17 frames are about 1.13 s, past the longest lifetime of 1 s.
  Frames(15);  // one second at 15 frames per second
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_FALSE(p.IsAlive());
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 0);
}

TEST_F(RenderParticles, BurstsFireOncePerCycleAndANonLoopingSystemEnds) {
  ParticleSystem& p = AddSystem();
  p.rateOverTime = 0;
  // Longer than any case runs, so no particle dies and the count equals the number emitted.
  p.startLifetime = 10;
  p.duration = 1;
  p.bursts = {{0, 5}, {0.5f, 3}};
  // Each one-second cycle emits 5 at its start and 3 at 0.5 s. Looping for 2.1 s gives two full
  // cycles and the start of a third: 8 + 8 + 5 = 21. Without looping the total stays at 8.
  struct Case {
    bool loop;
    float seconds;
    int expected;
  } cases[] = {{false, 0.1f, 5}, {false, 0.6f, 8}, {false, 2.5f, 8}, {true, 2.1f, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", " << c.seconds << " s");
    // Stop leaves live particles in place, so Clear has to remove the last case's before Play
    // starts a new run.
    p.Stop();
    p.Clear();
    p.loop = c.loop;
    p.Play();
    // The small margin keeps rounding in t from adding a step: 0.1 s must be exactly two steps of
    // 0.05.
    for (float t = 0; t < c.seconds - 1e-4f; t += 0.05f) p.Simulate(0.05f);
    EXPECT_EQ(p.ParticleCount(), c.expected);
    EXPECT_EQ(p.IsPlaying(), c.loop || c.seconds < 1);
  }
}

TEST_F(RenderParticles, RateEmitsItsShareOfEachSecond) {
  ParticleSystem& p = AddSystem();
  p.startLifetime = 100;
  p.rateOverTime = 30;
  // Each step is worth 1.5 particles. The half has to carry over to the next step; dropping it
  // would give 20 after one second, not 30.
  for (int i = 0; i < 20; ++i) p.Simulate(0.05f);
  EXPECT_NEAR(p.ParticleCount(), 30, 1);
}

TEST_F(RenderParticles, PlayStopAndClearReachChildSystems) {
  ParticleSystem& root = AddSystem();
  ParticleSystem& child = AddSystem(&root.Owner());
  for (ParticleSystem* s : {&root, &child}) {
    // Both start silent, each stopped by itself with Stop(false), so that whatever the child does
    // later comes from a call on root.
    s->playOnAwake = false;
    s->Stop(false);
    s->startLifetime = 100;
  }
  root.Play();
  EXPECT_TRUE(child.IsPlaying());
  Frames(3);
  EXPECT_GT(child.ParticleCount(), 0);
  root.Stop();
  EXPECT_FALSE(child.IsPlaying());
  root.Clear();
  EXPECT_EQ(child.ParticleCount(), 0);
  // Passing false limits the call to root, so the child, stopped through root above, stays
  // stopped.
  root.Play(false);
  EXPECT_FALSE(child.IsPlaying());
}

TEST_F(RenderParticles, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollowIt) {
  engine::SceneObject& cameraObject = AddCamera();
  (void)cameraObject;
  for (auto space : {engine::SimulationSpace::World, engine::SimulationSpace::Local}) {
    ParticleSystem& p = AddSystem();
    p.simulationSpace = space;
    p.startSpeed = 0;
    p.startLifetime = 100;
    p.rateOverTime = 0;
    p.startSize = 1;
    // The particle is born at the origin before the emitter moves, which is what tells the two
    // spaces apart.
    p.Emit(1);
    p.GetTransform().localPosition = {3, 0, 0};
    Frames(1);
    auto shot = Screenshot(space == engine::SimulationSpace::World ? "particles_world.png"
                                                                   : "particles_local.png");
    // A one-unit white particle left at the origin, or carried to x = 3 (screen x 840).
    const bool atOrigin = shot->At(540, 960).r > 200, atEmitter = shot->At(840, 960).r > 200;
    EXPECT_EQ(atOrigin, space == engine::SimulationSpace::World);
    EXPECT_EQ(atEmitter, space == engine::SimulationSpace::Local);
    engine::World::Get().Destroy(p.Owner());
    Frames(1);
  }
}

TEST_F(RenderParticles, GravityPullsParticlesDown) {
  ParticleSystem& p = AddSystem();
  p.startSpeed = 0;
  p.startLifetime = 100;
  p.rateOverTime = 0;
  p.gravityModifier = 1;
  p.simulationSpace = engine::SimulationSpace::World;
  p.Emit(1);
  // Each step adds to the speed first and then moves, so step k covers 9.81 × 0.01 × 0.01 × k; the
  // sum over 100 steps is about 4.95 units.
  for (int i = 0; i < 100; ++i) p.Simulate(0.01f);
  // Euler steps of 0.01 s over 1 s: 9.81 × (1 + 0.01) / 2.
  AddCamera();
  Frames(1);
  auto shot = Screenshot("gravity.png");
  const float y = 960 + 100 * 9.81f * 1.01f / 2;
  EXPECT_GT(shot->At(540, y).r, 200);
  EXPECT_LT(shot->At(540, 960).r, 50);
}

TEST_F(RenderParticles, DisablingClearsAndReenablingPlaysAgain) {
  ParticleSystem& p = AddSystem();
  p.startLifetime = 100;
  Frames(5);
  ASSERT_GT(p.ParticleCount(), 0);
  p.Owner().SetActive(false);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_FALSE(p.IsPlaying());
  p.Owner().SetActive(true);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_FLOAT_EQ(p.Time(), 0);
}

class RenderTrail : public render_test::RenderFixture {};

TEST_F(RenderTrail, PointsFollowTheObjectAndAgeOut) {
  AddCamera();
  engine::SceneObject& o = engine::World::Get().CreateObject("Blade");
  auto& trail = o.AddComponent<engine::TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.1f;
  trail.sprite = SolidSprite({255, 255, 255, 255}, 32, 16);
  trail.maxPoints = 8;
  // Positions one unit apart exceed minVertexDistance, so each frame leaves a point; five points
  // make four segments, one quad each.
  for (int i = 0; i < 5; ++i) {
    o.GetTransform().localPosition = {float(i), 0, 0};
    Frames(1);
  }
  EXPECT_EQ(trail.PointCount(), 5);
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 1);
  EXPECT_EQ(engine::Renderer::Stats().quads, 4);
  Frames(2);  // held still: no new points, none old enough to go
  EXPECT_EQ(trail.PointCount(), 5);
  // The second point is a frame younger, 7/15 ≈ 0.47 s, and stays below the 0.5 s limit.
  Frames(2);  // 0.53 s after the first point: it goes
  EXPECT_EQ(trail.PointCount(), 4);
  for (int i = 0; i < 12; ++i) {
    o.GetTransform().localPosition = {0, float(i) * 0.5f, 0};
    Frames(1);
  }
  EXPECT_LE(trail.PointCount(), 8) << "bounded by maxPoints";
  trail.emitting = false;
  Frames(8);  // longer than the lifetime
  EXPECT_EQ(trail.PointCount(), 0);
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 0);
  trail.emitting = true;
  // The object has not moved since, yet an empty trail takes a first point at once.
  Frames(1);
  EXPECT_EQ(trail.PointCount(), 1);
  trail.Clear();
  EXPECT_EQ(trail.PointCount(), 0);
}

TEST_F(RenderTrail, RibbonHasItsWidthAndFadesTowardsTheTail) {
  AddCamera();
  engine::SceneObject& o = engine::World::Get().CreateObject("Blade");
  auto& trail = o.AddComponent<engine::TrailRenderer>();
  trail.time = 10;
  trail.widthMultiplier = 1;  // 100 design pixels
  trail.sprite = SolidSprite({255, 255, 255, 255}, 32, 16);
  trail.colorGradient.keys = {{0, {1, 0, 0, 1}}, {1, {1, 0, 0, 0}}};
  // The object ends at x = 4, screen x 940, so 900 is just behind it and 1000 ahead.
  for (int i = 0; i <= 4; ++i) {
    o.GetTransform().localPosition = {-4.0f + 2 * float(i), 0, 0};
    Frames(1);
  }
  auto shot = Screenshot("trail.png");
  EXPECT_GT(shot->At(900, 960).r, 200) << "opaque at the object";
  // A width of one unit reaches 50 pixels to each side: 40 is inside, 60 outside.
  EXPECT_GT(shot->At(900, 960 + 40).r, 200) << "half the width below the line";
  EXPECT_LT(shot->At(900, 960 + 60).r, 30) << "no wider";
  EXPECT_LT(shot->At(1000, 960).r, 30) << "nothing beyond the object";
}

}  // namespace
