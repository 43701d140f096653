// Rectangles of nodes inside their parents (anchors, pivots, stretching), the local position
// they give the transform, and conversions between screen points and rectangles.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/RectUtility.h"
#include "engine/ui/UI.h"
#include "tests/unit/engine/ui/UiFixture.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::RectUtility;
using engine::Vec2;
using engine::World;
using ui_test::ExpectRect;

class UiRect : public ui_test::UiFixture {};

TEST_F(UiRect, AnchorsPivotsAndStretchPlaceTheRectangleInItsParent) {
  // The parent is 400 × 200 with its pivot in the centre: its rectangle spans x -200..200,
  // y -100..100.
  const Rect parent{-200, -100, 400, 200};
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;      // in the node's own plane
    Vec2 position;  // the node's local position in the parent
    // clang-format off
  } cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
      {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {30, -10}, {-50, -25, 100, 50}, {30, -10}},
      {"top-left corner, top-left pivot", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -10}, {0, -50, 100, 50}, {-190, 90}},
      {"bottom-right corner, centred pivot", {1, 0}, {1, 0}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {200, -100}},
      {"stretched to fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
      {"stretched with a 20 inset each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {-180, -80, 360, 160}, {0, 0}},
      {"stretched across the top, 30 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-200, -30, 400, 30}, {0, 100}},
      {"stretched with pivot at the left", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, -100, 400, 200}, {-200, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneObject& o = World::Get().CreateObject(c.what);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.SetAnchoredPosition(c.anchored);
    ExpectRect(rt.Place(parent), c.rect);
    EXPECT_FLOAT_EQ(o.GetTransform().localPosition.x, c.position.x);
    EXPECT_FLOAT_EQ(o.GetTransform().localPosition.y, c.position.y);
  }
}

TEST_F(UiRect, MovingTheTransformMovesTheAnchoredPosition) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  RectTransform& rt = AddRect("Box", canvas.GetTransform(), {0, 0}, {100, 100});
  rt.anchorMin = rt.anchorMax = {0, 1};
  Frames(1);
  EXPECT_FLOAT_EQ(rt.GetTransform().localPosition.x, -540);
  rt.GetTransform().localPosition = {-500, 900, 0};  // as a tween of the local position does
  EXPECT_EQ(rt.AnchoredPosition(), (Vec2{40, -60}));
  Frames(1);
  EXPECT_EQ(rt.AnchoredPosition(), (Vec2{40, -60}));
  EXPECT_FLOAT_EQ(rt.GetTransform().localPosition.x, -500);
}

TEST_F(UiRect, ScreenPointsMapToRectanglesThroughRotationAndScale) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  RectTransform& panel = AddRect("Panel", canvas.GetTransform(), {100, 200}, {400, 300});
  RectTransform& box = AddRect("Box", panel.GetTransform(), {50, 0}, {100, 40});
  panel.GetTransform().localScale = {2, 2, 1};
  box.GetTransform().SetLocalEulerAngles({0, 0, 90});
  engine::UI::UpdateLayout();  // places the canvas in the world and writes local positions
  // The box's centre: panel at canvas (100, 200), box 50 right of it at scale 2.
  const Vec2 centre = Screen({200, 200});
  Vec2 local;
  ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(box, centre, local));
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  // Turned a quarter, its 100-wide side now runs up the screen, 200 pixels long at scale 2.
  EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(box, Screen({200, 290})));
  EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(box, Screen({260, 200})));
  const Vec2 back = RectUtility::LocalPointToScreenPoint(box, {50, 0});
  EXPECT_NEAR(back.x, Screen({200, 300}).x, 1e-3);
  EXPECT_NEAR(back.y, Screen({200, 300}).y, 1e-3);
  // World positions of a canvas without a camera are screen pixels, y up.
  const Vec2 world = RectUtility::WorldToScreenPoint(nullptr, box.GetTransform().Position());
  EXPECT_NEAR(world.x, centre.x, 1e-3);
  EXPECT_NEAR(world.y, centre.y, 1e-3);
}

}  // namespace
