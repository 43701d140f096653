// Conversions between world, screen and viewport space, rays through screen points and the
// main camera lookup.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

class RenderCamera : public render_test::RenderFixture {};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// With the fixture's camera, screen x is 540 + 100 × world x, screen y is 960 - 100 × world y, and
// screen z is the distance in front of the camera, world z + 10. So (1, 2, 0) lands on (640, 760)
// at depth 10.
TEST_F(RenderCamera, OrthographicDesignCameraMapsOneUnitToOneHundredPixels) {
  Camera& camera = *AddCamera().GetComponent<Camera>();
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{0, 0, 0}, {540, 960, 10}},     // centre of the screen
      {{-5.4f, 9.6f, 0}, {0, 0, 10}},  // top-left corner: screen y runs down
      {{5.4f, -9.6f, 5}, {1080, 1920, 15}},
      {{1, 2, 0}, {640, 760, 10}},
  };
  for (const Case& c : cases) {
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen);
    ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
  }
  // Viewport coordinates run from 0 to 1 with y down, as on the screen, so the bottom-right corner
  // is (1, 1). Depth stays in world units.
  ExpectNear(camera.WorldToViewportPoint({5.4f, -9.6f, 0}), {1, 1, 10});
  ExpectNear(camera.ViewportToWorldPoint({0.5f, 0.5f, 10}), {0, 0, 0});
}

TEST_F(RenderCamera, ConversionsRoundTripForMovedTurnedAndPerspectiveCameras) {
  engine::SceneObject& o = AddCamera();
  Camera& camera = *o.GetComponent<Camera>();
  struct Case {
    bool orthographic;
    Vec3 position, euler;
  } cases[] = {
      {true, {2, -3, -10}, {0, 0, 0}},
      {true, {0, 0, -10}, {0, 0, 30}},
      {false, {0, 0, -10}, {0, 0, 0}},
      {false, {1, 2, -8}, {10, -20, 5}},
  };
  // The points lie in front of each camera in the table, so perspective has a positive depth to
  // divide by.
  const Vec3 points[] = {{0, 0, 0}, {3, -4, 2}, {-2.5f, 7, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orthographic ? "orthographic" : "perspective");
    camera.orthographic = c.orthographic;
    o.GetTransform().localPosition = c.position;
    o.GetTransform().SetLocalEulerAngles(c.euler);
    for (Vec3 p : points) {
      // The z that WorldToScreenPoint returns goes back in unchanged; under perspective, x and y
      // alone would fit a whole line of points.
      ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(p)), p);
      ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(p)), p);
    }
  }
}

TEST_F(RenderCamera, RayThroughAScreenPointPassesThroughTheWorldPointUnderIt) {
  engine::SceneObject& o = AddCamera();
  Camera& camera = *o.GetComponent<Camera>();
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    camera.orthographic = orthographic;
    const Vec3 target{1.5f, -2, 4};
    const Vec3 screen = camera.WorldToScreenPoint(target);
    engine::Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(ray.direction.Length(), 1, 1e-4f);
    // The ray starts on the near plane, in front of the camera.
    EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.nearClipPlane, 1e-3f);
    // Projecting onto the direction gives a distance only because its length is 1, as checked
    // above.
    const float along = Vec3::Dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 2e-3f);
  }
  camera.orthographic = true;
  ExpectNear(camera.ScreenPointToRay({540, 960}).direction, {0, 0, 1});
}

TEST_F(RenderCamera, MainCameraIsTheFirstRunningOneMarkedMain) {
  EXPECT_EQ(Camera::Main(), nullptr);
  engine::SceneObject& ui = engine::World::Get().CreateObject("UI Camera");
  ui.AddComponent<Camera>().isMain = false;
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = AddCamera().GetComponent<Camera>();
  Camera* second = AddCamera().GetComponent<Camera>();
  EXPECT_EQ(Camera::Main(), first);
  // No frame runs before the next check, so Main must notice the inactive owner at once and move
  // on to the second camera.
  first->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), second);
  engine::World::Get().Destroy(second->Owner());
  // The destroyed camera is looked for again only after a frame has run. The UI camera and the
  // inactive first one still exist, and neither counts.
  Frames(1);
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
