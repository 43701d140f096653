// Bodies under gravity, set velocities and forces, kinematic bodies and the layer matrix.
#include <cmath>

#include "tests/unit/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

class PhysicsMotion : public physics_test::PhysicsFixture {};

struct FlightCase {
  const char* name;
  bool useGravity;
  Vec3 gravity;
  Vec3 start;
  Vec3 velocity;
  float drag;
};

// What one fixed step does: drag scales the velocity, gravity adds to it, the position moves
// by the new velocity.
void Integrate(Vec3& position, Vec3& velocity, const FlightCase& c, float dt) {
  velocity = velocity * std::max(0.0f, 1 - c.drag * dt);
  if (c.useGravity) velocity += c.gravity * dt;
  position += velocity * dt;
}

}  // namespace

TEST_F(PhysicsMotion, BodiesFollowGravityVelocityAndDragStepByStep) {
  const FlightCase cases[] = {
      {"falls from rest", true, {0, -9.81f, 0}, {0, 0, 0}, {0, 0, 0}, 0},
      {"thrown up and sideways", true, {0, -9.81f, 0}, {-3, -10, 1}, {1.5f, 16, 0}, 0},
      {"gravity off keeps a straight line", false, {0, -9.81f, 0}, {0, 0, 0}, {2, 1, -1}, 0},
      {"project gravity", true, {0, -20, 0}, {0, 5, 0}, {0, 0, 0}, 0},
      {"drag slows the throw", true, {0, -9.81f, 0}, {0, 0, 0}, {4, 12, 0}, 0.5f},
  };
  const float dt = Time::FixedDeltaTime();
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    Physics::SetGravity(c.gravity);
    SceneObject& ball = Ball("ball", c.start);
    Rigidbody& body = Body(ball);
    body.SetUseGravity(c.useGravity);
    body.SetDrag(c.drag);
    body.SetVelocity(c.velocity);
    Vec3 position = c.start, velocity = c.velocity;
    for (int checkpoint : {3, 15, 40}) {
      for (int i = Steps(checkpoint); i > 0; --i) Integrate(position, velocity, c, dt);
      ExpectNear(ball.GetTransform().Position(), position, 2e-3f);
      ExpectNear(body.Velocity(), velocity, 2e-3f);
    }
    World::Get().Destroy(ball);
  }
  // Without drag the path is the closed form of these steps: p0 + v0 t + g (t² + t dt) / 2.
  Physics::SetGravity({0, -9.81f, 0});
  SceneObject& ball = Ball("closed form", {0, 0, 0});
  Body(ball).SetVelocity({0, 16, 0});
  const float t = Steps(50) * dt;
  EXPECT_NEAR(ball.GetTransform().Position().y, 16 * t - 9.81f * (t * t + t * dt) / 2, 2e-3f);
}

TEST_F(PhysicsMotion, SetVelocitiesAndForcesActAsSet) {
  SceneObject& ball = Ball("ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  body.SetMass(2);

  body.SetVelocity({1, 2, 3});
  body.SetAngularVelocity({0, 0, 2});
  ExpectNear(body.Velocity(), {1, 2, 3}, 0);
  ExpectNear(body.AngularVelocity(), {0, 0, 2}, 0);
  const float t = Steps(25) * Time::FixedDeltaTime();
  ExpectNear(ball.GetTransform().Position(), Vec3{1, 2, 3} * t, 1e-4f);
  // 2 rad/s about z for t seconds turns the x axis by 2t radians in the xy plane.
  ExpectNear(ball.GetTransform().Rotation() * Vec3{1, 0, 0}, {std::cos(2 * t), std::sin(2 * t), 0},
             1e-4f);

  struct ForceCase {
    ForceMode mode;
    bool torque;
    Vec3 amount;
    Vec3 change;  // of the velocity (or spin) after one step of dt, mass 2, sphere inertia 0.2
  };
  const float dt = 0.02f;
  const ForceCase forces[] = {
      {ForceMode::Force, false, {4, 0, 0}, {4 / 2.0f * dt, 0, 0}},
      {ForceMode::Acceleration, false, {0, 3, 0}, {0, 3 * dt, 0}},
      {ForceMode::Impulse, false, {0, 0, 4}, {0, 0, 2}},
      {ForceMode::VelocityChange, false, {1, 0, 0}, {1, 0, 0}},
      {ForceMode::Force, true, {0, 0.2f, 0}, {0, 0.2f / 0.2f * dt, 0}},
      {ForceMode::Acceleration, true, {0, 0, 5}, {0, 0, 5 * dt}},
      {ForceMode::Impulse, true, {0.4f, 0, 0}, {2, 0, 0}},
      {ForceMode::VelocityChange, true, {0, 1, 0}, {0, 1, 0}},
  };
  for (const ForceCase& f : forces) {
    SCOPED_TRACE(testing::Message() << "mode " << int(f.mode) << (f.torque ? " torque" : " force"));
    body.SetVelocity({});
    body.SetAngularVelocity({});
    f.torque ? body.AddTorque(f.amount, f.mode) : body.AddForce(f.amount, f.mode);
    Physics::Step(dt);
    ExpectNear(f.torque ? body.AngularVelocity() : body.Velocity(), f.change, 1e-5f);
  }

  // A sleeping body stays put; setting a velocity wakes it.
  body.SetVelocity({0, 1, 0});
  body.Sleep();
  Vec3 before = ball.GetTransform().Position();
  Steps(10);
  EXPECT_TRUE(body.IsSleeping());
  ExpectNear(ball.GetTransform().Position(), before, 0);
  body.SetVelocity({0, 1, 0});
  EXPECT_FALSE(body.IsSleeping());
  Steps(10);
  EXPECT_GT(ball.GetTransform().Position().y, before.y + 0.1f);
}

TEST_F(PhysicsMotion, KinematicBodyFollowsItsTransform) {
  SceneObject& platform = Ball("platform", {0, 0, 0});
  Rigidbody& body = Body(platform);
  body.SetKinematic(true);
  Transform& t = platform.GetTransform();
  for (int frame = 1; frame <= 10; ++frame) {
    t.localPosition = {0.5f * frame, 0, 0};
    app.Frames(1);
    ExpectNear(t.Position(), {0.5f * frame, 0, 0}, 0);  // gravity does not move it
    ExpectNear(body.Position(), t.Position(), 1e-6f);
  }
  // Rays see it where the transform put it in this frame, before any step.
  t.localPosition = {-4, 2, 0};
  auto hit = Physics::Raycast({-4, 2, -10}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

  body.MovePosition({1, 1, 1});
  Steps(1);
  ExpectNear(t.Position(), {1, 1, 1}, 1e-6f);
  ExpectNear(body.Position(), {1, 1, 1}, 1e-6f);
}

TEST_F(PhysicsMotion, EntitiesPassThroughEachOtherOtherLayersCollide) {
  struct Case {
    const char* layer;
    bool passes;
  } cases[] = {{"Entity", true}, {"Default", false}};
  float y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    SceneObject& left = Ball("left", {-1, y, 0}, {.layer = c.layer});
    SceneObject& right = Ball("right", {1, y, 0}, {.layer = c.layer});
    for (auto [o, vx] : {std::pair{&left, 4.0f}, std::pair{&right, -4.0f}}) {
      Body(*o).SetUseGravity(false);
      Body(*o).SetVelocity({vx, 0, 0});
    }
    Steps(50);  // one second: 4 units each, through the other or against it
    if (c.passes) {
      EXPECT_NEAR(left.GetTransform().Position().x, 3, 1e-3f);
      EXPECT_NEAR(right.GetTransform().Position().x, -3, 1e-3f);
      EXPECT_NEAR(Body(left).Velocity().x, 4, 1e-5f);
    } else {
      EXPECT_LT(left.GetTransform().Position().x, right.GetTransform().Position().x);
      EXPECT_LE(Body(left).Velocity().x, 0);
    }
    y += 10;
  }
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
}
