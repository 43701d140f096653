// Toggle groups, sliders and scroll views driven by pointer input.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/unit/engine/ui/UiFixture.h"

namespace {

using engine::Toggle;
using engine::Vec2;

class UiControls : public ui_test::UiFixture {};

TEST_F(UiControls, ToggleGroupsKeepOneToggleOn) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  auto& group = canvas.Owner().AddComponent<engine::ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::pair<int, bool>> changes;
  for (int i = 0; i < 3; ++i) {
    // The centres are -200, 0 and 200 and each tab is 150 wide, so 50 wide gaps keep a tap at one
    // centre from touching another tab.
    engine::Image& look = AddImage("Tab" + std::to_string(i), canvas.GetTransform(),
                                   {float(i) * 200 - 200, 0}, {150, 80});
    engine::Image& check = AddImage("Check", look.GetTransform(), {0, 0}, {40, 40});
    // The check lies over the tab's centre, where the taps land; leaving it out of raycasts lets
    // them reach the tab's own image.
    check.raycastTarget = false;
    Toggle& t = look.Owner().AddComponent<Toggle>();
    t.graphic = &check;
    t.SetGroup(&group);
    // The index is captured by value because the loop variable is gone when the listener runs.
    t.onValueChanged.AddListener([&changes, i](bool on) { changes.emplace_back(i, on); });
    toggles.push_back(&t);
  }
  auto tab = [&](int i) { return Screen({float(i) * 200 - 200, 0}); };
  auto states = [&] {
    return std::vector<bool>{toggles[0]->IsOn(), toggles[1]->IsOn(), toggles[2]->IsOn()};
  };

  // Setting a toggle from code reports the change as well, and only for that toggle: the other two
  // were off already.
  toggles[0]->SetIsOn(true);
  Frames(1);
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_TRUE(toggles[0]->graphic->Enabled());
  EXPECT_FALSE(toggles[1]->graphic->Enabled());

  changes.clear();
  Tap(tab(1));
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
  // The order matters here: the toggle going off reports before the one coming on.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
  EXPECT_EQ(group.ActiveToggle(), toggles[1]);

  changes.clear();
  Tap(tab(1));  // the one that is on stays on
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(changes.empty());

  toggles[2]->interactable = false;
  Tap(tab(2));
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));

  // The list was last cleared before the second tap on tab 1, so the check below also proves that
  // the tap on the tab that is not interactable reported nothing.
  group.allowSwitchOff = true;
  Tap(tab(1));
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, false}}));
}

TEST_F(UiControls, SlidersClampTheirValueAndFollowThePointer) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  engine::Image& bar = AddImage("Bar", canvas.GetTransform(), {0, 0}, {400, 40});
  // The fill starts with no size, so any width measured below comes from the slider.
  engine::RectTransform& fill = AddRect("Fill", bar.GetTransform(), {0, 0}, {0, 0});
  auto& slider = bar.Owner().AddComponent<engine::Slider>();
  slider.fillRect = &fill;
  float reported = -1;
  slider.onValueChanged.AddListener([&](float v) { reported = v; });
  // The fill's width follows the clamped value along the 400 wide bar: 0.25 gives 100, 1.7 is held
  // at 1 and gives 400, and -0.2 is held at 0 and gives 0. No frame runs between setting and
  // measuring.
  struct Case {
    float set, value;
  } cases[] = {{0.25f, 0.25f}, {1.7f, 1}, {-0.2f, 0}};
  for (const Case& c : cases) {
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.value);
    EXPECT_FLOAT_EQ(fill.GetRect().width, 400 * c.value);
  }
  // The bar spans -200 to 200, so x = 100 is 300 of 400 along it, or 0.75.
  Tap(Screen({100, 0}));  // three quarters along the bar
  EXPECT_NEAR(slider.Value(), 0.75f, 1e-3);
  EXPECT_NEAR(reported, 0.75f, 1e-3);
}

TEST_F(UiControls, DraggingAScrollViewMovesItsContentAndClicksNoRow) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  engine::Image& view = AddImage("View", canvas.GetTransform(), {0, 0}, {400, 400});
  view.Owner().AddComponent<engine::RectMask>();
  engine::RectTransform& content = AddRect("Content", view.GetTransform(), {0, 0}, {400, 0});
  // With anchor and pivot both at the top centre, the anchored y is the distance scrolled: 0 at
  // the top, and 1000 - 400 = 600 at the end.
  content.anchorMin = content.anchorMax = {0.5f, 1};
  content.pivot = {0.5f, 1};
  content.Owner().AddComponent<engine::VerticalLayoutGroup>();
  // The content starts with height 0; the fitter takes its height from the layout group, ten rows
  // of 100, once a frame has run.
  content.Owner().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::FitMode::PreferredSize;
  int clicks = 0;
  for (int i = 0; i < 10; ++i) {
    engine::Image& row =
        AddImage("Row" + std::to_string(i), content.GetTransform(), {0, 0}, {400, 100});
    row.Owner().AddComponent<engine::Button>().onClick.AddListener([&] { ++clicks; });
  }
  auto& scroll = view.Owner().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  // With inertia the content could go on moving after the release, and the exact offsets below
  // would not hold.
  scroll.inertia = false;
  Frames(1);
  EXPECT_FLOAT_EQ(content.GetRect().height, 1000);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition(engine::Axis::Vertical), 1);

  // The content moves with the pointer, so the release comes over the same row that was pressed. A
  // drag must still not count as a click on it.
  Drag(Screen({0, -100}), Screen({0, 200}));
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content.AnchoredPosition().y, 300, 1e-3);
  Drag(Screen({0, -150}), Screen({0, 150}));
  EXPECT_NEAR(content.AnchoredPosition().y, 600, 1e-3);  // the last row reached the bottom
  EXPECT_NEAR(scroll.NormalizedPosition(engine::Axis::Vertical), 0, 1e-3);
  // The point is 350 below the view's top edge, and 600 + 350 = 950 down the content, inside Row9,
  // which spans 900 to 1000.
  Tap(Screen({0, -150}));  // the ninth row sits there now
  EXPECT_EQ(clicks, 1);
  // The normalized position runs against the offset: 1 is the top, offset 0, and 0 is the end,
  // offset 600.
  scroll.SetNormalizedPosition(engine::Axis::Vertical, 1);
  EXPECT_NEAR(content.AnchoredPosition().y, 0, 1e-3);

  // The mouse wheel over the view scrolls it a step a notch, within the ends; outside the view,
  // or with something else in front, it does nothing.
  auto wheel = [&](Vec2 at, float steps) {
    // Plays one frame's order by hand: the input frame begins, the wheel turns, then the scroll
    // view's LateUpdate applies it. LateUpdate must come last or the returned offset would not
    // include this turn.
    engine::Input::BeginFrame();
    engine::Input::Wheel(at, steps);
    scroll.LateUpdate();
    return content.AnchoredPosition().y;
  };
  // Negative steps move towards the end of the content. Each call carries on from the offset the
  // last one left, so these checks depend on their order: two steps down, one back up, then past
  // both ends.
  EXPECT_NEAR(wheel(Screen({0, 0}), -2), 2 * engine::ScrollRect::kWheelStep, 1e-3);
  EXPECT_NEAR(wheel(Screen({0, 0}), 1), engine::ScrollRect::kWheelStep, 1e-3);
  EXPECT_NEAR(wheel(Screen({0, 0}), 5), 0, 1e-3) << "kept at the top";
  EXPECT_NEAR(wheel(Screen({0, 0}), -20), 600, 1e-3) << "kept at the bottom";
  // The view's top edge is at y = 200, so 300 misses it. The content rests at the end, where a
  // step of 1 would show as an offset below 600.
  EXPECT_NEAR(wheel(Screen({0, 300}), 1), 600, 1e-3) << "outside the view";
  // The cover has the view's size and its canvas sorts at 5 above 0. The frame that follows brings
  // it into the layout before the wheel is tried.
  engine::Canvas& front = AddCanvas("Front", 5);
  AddImage("Cover", front.GetTransform(), {0, 0}, {400, 400});
  Frames(1);
  EXPECT_NEAR(wheel(Screen({0, 0}), 1), 600, 1e-3) << "covered by another canvas";
}

}  // namespace
