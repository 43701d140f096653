#pragma once
// A headless application at 10 frames a second with the tweens installed: after the fixture's
// first frame every frame steps exactly 0.1 s.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

namespace tween_test {

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() {
    engine::Tweens::Install(app.App());
    app.Frames(1);  // the first frame has no delta
  }
  ~TweenFixture() override { engine::Time::SetTimeScale(1); }

  void Frames(int n) { app.Frames(n); }
  engine::Transform& NewTransform(const char* name = "target") {
    return engine::World::Get().CreateObject(name).GetTransform();
  }

  testing_support::HeadlessApp app{10};
};

}  // namespace tween_test
