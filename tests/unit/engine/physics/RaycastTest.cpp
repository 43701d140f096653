// Ray casts over layers, and bodies entering and leaving the simulation with their objects.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/templates/Template.h"
#include "tests/unit/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

class PhysicsRays : public physics_test::PhysicsFixture {};

// The collider is a trigger, so the hits below also show that ray casts report triggers. Gravity
// is off to keep the fruits where they are placed while a frame runs.
const char* kEntity = R"({
  "name": "Fruit", "layer": "Entity",
  "components": [
    {"type": "Rigidbody", "mass": 1.5, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.5, "isTrigger": true}
  ]
})";

// Ten units before the origin along the ray, so a sphere of radius 0.5 centred at depth z is hit
// at distance z + 10 - 0.5.
const Vec3 kOrigin{0, 0, -10};
const Vec3 kForward{0, 0, 1};

}  // namespace

TEST_F(PhysicsRays, RaycastAllReturnsEveryHitOnTheMaskNearestFirst) {
  RegisterPhysicsComponents();
  auto fruit = Template::FromText(kEntity, "Prefabs/Fruit");
  ASSERT_TRUE(fruit);
  // Made out of depth order; one off the ray.
  std::vector<SceneObject*> entities;
  // Depths 4, -2, 1 mean the hits must come back as entities 1, 2, 0. The fourth sits 3 units to
  // the side with a radius of 0.5, so the ray misses it.
  for (Vec3 at : {Vec3{0, 0, 4}, Vec3{0, 0, -2}, Vec3{0, 0, 1}, Vec3{3, 0, 0}}) {
    entities.push_back(Instantiate(*fruit));
    entities.back()->GetTransform().localPosition = at;
  }
  EXPECT_FLOAT_EQ(Body(*entities[0]).Mass(), 1.5f);
  // Stands in the ray's path at distance 9.5 but on another layer, so the Entity mask has to
  // filter it out.
  Ball("wall", {0, 0, 0}, {.layer = "Default", .rigidbody = false});
  // One body of two colliders: both are reported, each as itself.
  SceneObject& pair = Ball("pair", {0, 0, 8});
  // Otherwise the frame below could pull the pair off the ray.
  Body(pair).SetUseGravity(false);
  auto& box = pair.AddComponent<BoxCollider>();
  // An offset from the object, which puts the box at depth 9 and its front face at 8.5, behind the
  // sphere's front at 7.5.
  box.center = {0, 0, 1};
  app.Frames(1);

  const unsigned entity = Layers::Mask("Entity");
  std::vector<RaycastHit> hits;
  Physics::RaycastAll(kOrigin, kForward, 100, entity, hits);
  ASSERT_EQ(hits.size(), 5u);
  // Front faces from the origin at -10: -2 gives 7.5, 1 gives 10.5, 4 gives 13.5 and 8 gives 17.5;
  // the box face at 8.5 gives 18.5.
  const std::pair<Component*, float> expected[] = {
      {entities[1]->GetComponent<SphereCollider>(), 7.5f},
      {entities[2]->GetComponent<SphereCollider>(), 10.5f},
      {entities[0]->GetComponent<SphereCollider>(), 13.5f},
      {pair.GetComponent<SphereCollider>(), 17.5f},
      {&box, 18.5f}};
  for (size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hits[i].collider, expected[i].first);
    EXPECT_NEAR(hits[i].distance, expected[i].second, 1e-3f);
    ExpectNear(hits[i].point, kOrigin + kForward * expected[i].second, 1e-3f);
    ExpectNear(hits[i].normal, {0, 0, -1}, 1e-3f);
  }

  // All layers find the five entity hits plus the wall. A length of 11 reaches 7.5 and 10.5 but
  // not 13.5. Bit 20 belongs to no named layer and matches nothing.
  struct Query {
    const char* what;
    float distance;
    unsigned mask;
    size_t count;
  } queries[] = {{"default layer only", 100, Layers::Mask("Default"), 1},
                 {"every layer", 100, Physics::kAllLayers, 6},
                 {"cut short", 11, entity, 2},
                 {"unnamed layer", 100, 1u << 20, 0}};
  for (const Query& q : queries) {
    SCOPED_TRACE(q.what);
    // The direction is three units long on purpose: distance is measured in world units, not
    // multiples of it. Otherwise the cut at 11 would reach 33 and find five hits instead of two.
    EXPECT_EQ(Physics::RaycastAll(kOrigin, kForward * 3, q.distance, q.mask).size(), q.count);
  }
  // A zero direction cannot be normalised and yields no hits.
  EXPECT_TRUE(Physics::RaycastAll(kOrigin, {}, 100, entity).empty());

  auto nearest = Physics::Raycast(kOrigin, kForward, 100, entity);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->collider, entities[1]->GetComponent<SphereCollider>());

  // Moved by code in this frame: rays see the new place at once.
  entities[1]->GetTransform().localPosition = {5, 5, 5};
  // No frame runs between the move and the cast, so the query itself has to pick up changed
  // transforms. The same vector is passed again and must be refilled, not appended to.
  Physics::RaycastAll(kOrigin, kForward, 100, entity, hits);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[0].distance, 10.5f, 1e-3f);
  // A scaled object has a scaled collider; an object moved to another layer leaves the mask.
  entities[2]->GetTransform().localScale = {2, 2, 2};
  entities[0]->SetLayer(Layers::NameToLayer("Default"));
  Physics::RaycastAll(kOrigin, kForward, 100, entity, hits);
  // The scaled fruit and the pair's two colliders remain.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 10, 1e-3f);
  EXPECT_EQ(hits[1].collider, pair.GetComponent<SphereCollider>());
}

TEST_F(PhysicsRays, BodiesLeaveWithTheirObjectAndComeBackAtRest) {
  // The checks compare against this count, so a body leaked by the first pass would show up in the
  // second.
  const size_t baseline = Physics::BodyCount();
  auto hitsAt = [](Vec3 at) {
    return Physics::RaycastAll(at + kOrigin, kForward, 100, Layers::Mask("Entity")).size();
  };
  for (bool colliderFirst : {false, true}) {
    SCOPED_TRACE(colliderFirst ? "collider before rigidbody" : "rigidbody before collider");
    const Vec3 at{colliderFirst ? 2.0f : -2.0f, 0, 0};
    // Both orders of adding the components must end as one body, not a static one plus a moving
    // one.
    SceneObject& ball = Ball("ball", at, {.colliderFirst = colliderFirst});
    Rigidbody& body = Body(ball);
    body.SetUseGravity(false);
    EXPECT_EQ(Physics::BodyCount(), baseline + 1);
    EXPECT_EQ(hitsAt(at), 1u);

    // Pooled: deactivated and activated again, many times.
    for (int i = 0; i < 100; ++i) {
      // Set anew in each round so that coming back at rest is a real reset and not a velocity that
      // was zero anyway.
      body.SetVelocity({0, 3, 0});
      ball.SetActive(false);
      EXPECT_EQ(Physics::BodyCount(), baseline);
      EXPECT_EQ(hitsAt(at), 0u);
      ball.SetActive(true);
    }
    EXPECT_EQ(Physics::BodyCount(), baseline + 1);
    EXPECT_EQ(hitsAt(at), 1u);
    ExpectNear(body.Velocity(), {}, 0);
    Steps(5);
    // With gravity off, a leftover velocity of 3 would show as movement in these steps; the
    // tolerance is zero.
    ExpectNear(ball.GetTransform().Position(), at, 0);

    // A disabled collider leaves the body shapeless; enabled again, it is back.
    auto* sphere = ball.GetComponent<SphereCollider>();
    sphere->SetEnabled(false);
    EXPECT_EQ(hitsAt(at), 0u);
    sphere->SetEnabled(true);
    EXPECT_EQ(hitsAt(at), 1u);

    // Without its Rigidbody the collider stays, static: hit, but no longer moved.
    body.SetVelocity({0, 5, 0});
    World::Get().Destroy(body);
    app.Frames(3);
    // The count does not drop: the lone collider still holds a body in the simulation, now a
    // static one.
    EXPECT_EQ(Physics::BodyCount(), baseline + 1);
    EXPECT_EQ(hitsAt(at), 1u);
    ExpectNear(ball.GetTransform().Position(), at, 0);

    World::Get().Destroy(ball);
    app.Frames(1);
    EXPECT_EQ(Physics::BodyCount(), baseline);
    EXPECT_EQ(hitsAt(at), 0u);
  }
}
