// Which graphic a pointer reaches across canvases, nested canvases, canvas groups, masks and
// raycasters; and buttons clicking (or not) through real frames of input.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "tests/unit/engine/ui/UiFixture.h"

namespace {

using engine::EventSystem;
using engine::Vec2;

class UiEvents : public ui_test::UiFixture {
 protected:
  std::string HitAt(Vec2 canvasPoint) {
    const engine::Graphic* g = EventSystem::Raycast(Screen(canvasPoint));
    return g ? g->Owner().Name() : "";
  }
};

TEST_F(UiEvents, PointersReachTheTopmostGraphicThatTakesThem) {
  engine::Canvas& a = AddCanvas("A", 0);
  AddImage("A-back", a.GetTransform(), {0, 0}, {600, 600});
  // Nested under A, but sorting alone above B.
  engine::Canvas& c = AddCanvas("C", 20, &a.GetTransform());
  AddImage("C-top", c.GetTransform(), {100, 100}, {100, 100});
  engine::Canvas& b = AddCanvas("B", 10);
  AddImage("B-panel", b.GetTransform(), {0, 0}, {300, 300});
  AddImage("B-first", b.GetTransform(), {0, 250}, {100, 50});
  AddImage("B-second", b.GetTransform(), {0, 250}, {100, 50});
  AddImage("B-no-target", b.GetTransform(), {-220, 220}, {80, 80}).raycastTarget = false;
  auto& pass = AddRect("B-pass-group", b.GetTransform(), {-220, -220}, {80, 80});
  pass.Owner().AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
  AddImage("B-passed", pass.GetTransform(), {0, 0}, {80, 80});
  auto& block = AddRect("B-block-group", b.GetTransform(), {220, -220}, {80, 80});
  block.Owner().AddComponent<engine::CanvasGroup>().alpha = 0;  // invisible, still in the way
  AddImage("B-blocker", block.GetTransform(), {0, 0}, {80, 80});
  auto& mask = AddRect("B-mask", b.GetTransform(), {220, 220}, {60, 60});
  mask.Owner().AddComponent<engine::RectMask>();
  AddImage("B-masked", mask.GetTransform(), {0, 0}, {200, 200});
  // On top of everything, but its canvas takes no pointers.
  engine::Canvas& d = AddCanvas("D", 30, nullptr, false);
  AddImage("D-no-raycaster", d.GetTransform(), {0, 0}, {50, 50});

  struct Case {
    Vec2 at;
    const char* hit;
  } cases[] = {
      {{0, 0}, "B-panel"},         // D has no raycaster; B sorts above A
      {{100, 100}, "C-top"},       // the nested canvas sorts above B
      {{0, 250}, "B-second"},      // later in the hierarchy is on top
      {{-220, 220}, "A-back"},     // not a raycast target
      {{-220, -220}, "A-back"},    // its group lets pointers through
      {{220, -220}, "B-blocker"},  // faded out but blocking
      {{220, 220}, "B-masked"},
      {{220, 290}, "A-back"},  // outside the mask's box
      {{400, 0}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hit);
    EXPECT_EQ(HitAt(k.at), k.hit);
  }
  // Switching the nested canvas's raycaster off lets pointers reach B below it.
  c.Owner().GetComponent<engine::GraphicRaycaster>()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(HitAt({100, 100}), "B-panel");
}

TEST_F(UiEvents, ButtonsClickWhenPressedAndReleasedOverThemWhileInteractable) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  engine::Image& image = AddImage("Button", canvas.GetTransform(), {0, 0}, {200, 100});
  auto& button = image.Owner().AddComponent<engine::Button>();
  auto& group = canvas.Owner().AddComponent<engine::CanvasGroup>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  struct Case {
    const char* what;
    bool interactable, groupInteractable;
    Vec2 down, up;
    int clicks;
  } cases[] = {
      {"tap", true, true, {0, 0}, {0, 0}, 1},
      {"tap beside it", true, true, {150, 0}, {150, 0}, 0},
      {"released elsewhere", true, true, {0, 0}, {0, 300}, 0},
      {"not interactable", false, true, {0, 0}, {0, 0}, 0},
      {"its canvas group not interactable", true, false, {0, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    button.interactable = c.interactable;
    group.interactable = c.groupInteractable;
    if (c.down == c.up)
      Tap(Screen(c.down));
    else
      Drag(Screen(c.down), Screen(c.up), 2);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiEvents, APressedButtonShowsItsStateAndThePointerIsOverUi) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  engine::Image& image = AddImage("Button", canvas.GetTransform(), {0, 0}, {200, 100});
  auto& button = image.Owner().AddComponent<engine::Button>();
  const Vec2 at = Screen({0, 0});
  ASSERT_TRUE(engine::Input::ParseScript(
      "0 down " + std::to_string(at.x) + " " + std::to_string(at.y), "hold"));
  Frames(2);
  EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
  EXPECT_EQ(image.Tint(), button.pressedColor);
  button.interactable = false;
  Frames(1);
  EXPECT_EQ(image.Tint(), button.disabledColor);
  image.raycastTarget = false;
  EXPECT_FALSE(EventSystem::IsPointerOverUI(0));
  EXPECT_FALSE(EventSystem::IsPointerOverUI(3));  // no such pointer
}

}  // namespace
