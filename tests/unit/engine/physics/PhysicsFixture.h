#pragma once
// A headless application at 15 frames a second with the physics installed; counts the fixed
// steps taken so expectations follow the steps rather than the frames.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/app/Application.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

namespace physics_test {

inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    engine::Physics::Install(app.App());
    app.App().AddHook(engine::Application::Phase::Physics, [this] { ++steps; });
    app.Frames(1);  // the first frame has no delta
  }

  struct BallOptions {
    std::string_view layer = "Entity";
    bool rigidbody = true;
    bool colliderFirst = false;
    float radius = 0.5f;
  };

  // A sphere (radius 0.5 unless asked) at `position`, with a Rigidbody unless asked not to.
  engine::SceneObject& Ball(const char* name, engine::Vec3 position, BallOptions options) {
    engine::SceneObject& o = engine::World::Get().CreateObject(name);
    o.SetLayer(engine::Layers::NameToLayer(options.layer));
    o.GetTransform().localPosition = position;
    if (options.rigidbody && !options.colliderFirst) o.AddComponent<engine::Rigidbody>();
    o.AddComponent<engine::SphereCollider>().radius = options.radius;
    if (options.rigidbody && options.colliderFirst) o.AddComponent<engine::Rigidbody>();
    return o;
  }
  engine::SceneObject& Ball(const char* name, engine::Vec3 position) {
    return Ball(name, position, BallOptions{});
  }

  static engine::Rigidbody& Body(engine::SceneObject& o) {
    return *o.GetComponent<engine::Rigidbody>();
  }

  // Runs whole frames until at least `n` more fixed steps have been taken; returns how many.
  int Steps(int n) {
    const int before = steps;
    while (steps < before + n) app.Frames(1);
    return steps - before;
  }

  testing_support::HeadlessApp app{15};
  int steps = 0;
};

}  // namespace physics_test
