// The small widgets, built from templates as panels carry them: slider fill, digit images,
// sprite layouts, the lockable toggle, and greying a subtree.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/templates/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/unit/ui/UiFrameworkTest.h"
#include "ui/CustomToggle.h"
#include "ui/ImageTime.h"
#include "ui/SpriteLayoutGroup.h"
#include "ui/UIExtension.h"
#include "ui/UISlider.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

// Builds each widget from template text under one canvas in a live world. Objects from several
// Build calls in a test stay side by side, since nothing removes them in between.
class Widgets : public testing::Test {
 protected:
  Widgets() : world_(0.25f) {
    SceneObject& canvas = engine::World::Get().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas_ = &canvas.GetTransform();
  }
  SceneObject& Build(const std::string& json) {
    auto source = engine::Template::FromText(json, "test");
    EXPECT_NE(source, nullptr);
    return *engine::Instantiate(*source, canvas_);
  }
  // The local position without its z, so that it can be compared with the two-number expectations.
  static Vec2 LocalOf(const SceneObject& o) {
    return {o.GetTransform().localPosition.x, o.GetTransform().localPosition.y};
  }

  ui_test::UiWorld world_;
  engine::Transform* canvas_ = nullptr;
};

// The bar is 400 wide and the fill has both x anchors at 0, so the fill's width is its own size
// and must equal 400 times the stored value.
TEST_F(Widgets, SliderValuesAreClampedAndFillTheirShareOfTheBar) {
  SceneObject& bar =
      Build(R"({"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [400, 40]},
      {"type": "UISlider", "m_FillRect": "Fill", "m_Rect": ".", "m_Value": 0.5}],
    "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
      "sizeDelta": [10, 0]}]}]})");
  auto& slider = *bar.GetComponent<UISlider>();
  EXPECT_EQ(slider.FillRectTransform()->Size().x, 200.0f);  // drawn from the template's value
  struct Case {
    float set, stored;
  };
  // 1.7 is stored as 1 and fills 400, -0.2 is stored as 0 and fills nothing, and 0.25 is kept and
  // fills 100.
  for (const Case c : {Case{1.7f, 1}, Case{-0.2f, 0}, Case{0.25f, 0.25f}}) {
    SCOPED_TRACE(c.set);
    slider.SetValue(c.set);
    EXPECT_EQ(slider.Value(), c.stored);
    EXPECT_EQ(slider.FillRectTransform()->Size().x, 400 * c.stored);
  }
}

// Digits go into the images from the left, and images beyond the last digit are not touched. That
// is why 7 written after 105 reads "705": only D0 changes, and D1 and D2 still hold 0 and 5.
TEST_F(Widgets, ImageTimeWritesDigitsMostSignificantFirstAndLeavesTheRest) {
  SceneObject& clock = Build(R"({"name": "Clock", "components": [{"type": "RectTransform"},
      {"type": "ImageTime", "m_Rect": ".", "m_TimeImage": ["D0", "D1", "D2"]}],
    "children": [{"name": "D0", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                 {"name": "D1", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                 {"name": "D2", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
  // Reads the shown number back from the first character of each image's sprite name, in the order
  // D0, D1, D2.
  auto digits = [&clock] {
    std::string shown;
    for (const char* name : {"D0", "D1", "D2"})
      shown += clock.GetTransform()
                   .Find(name)
                   ->Owner()
                   .GetComponent<engine::Image>()
                   ->sprite->Name()
                   .substr(0, 1);
    return shown;
  };
  clock.GetComponent<ImageTime>()->Convert(105);
  EXPECT_EQ(digits(), "105");
  clock.GetComponent<ImageTime>()->Convert(7);
  EXPECT_EQ(digits(), "705");
  // Hide and Show switch the whole object, not the single digit images.
  clock.GetComponent<ImageTime>()->Hide();
  EXPECT_FALSE(clock.ActiveSelf());
  clock.GetComponent<ImageTime>()->Show();
  EXPECT_TRUE(clock.ActiveSelf());
}

// Runs every layout over the same six children, of which the third is inactive. It must take up no
// place, so each case expects five positions without a gap.
TEST_F(Widgets, SpriteLayoutGroupsPlaceTheirActiveChildren) {
  struct Case {
    const char* name;
    const char* fields;
    std::vector<Vec2> expected;
  };
  // Vertical starts at -Top and steps down by 50. Horizontal starts at Left - Right = 5 - 2 = 3
  // and is raised by Bottom. Two columns fill row by row, so the fifth child lands at (0, -160);
  // two rows fill column by column, so it lands at (200, 0). A constraint count of 0 puts all of
  // them in one row.
  const Case cases[] = {
      {"vertical",
       R"("m_LayoutType": 0, "spacing": 50, "m_Padding": {"Top": 10})",
       {{0, -10}, {0, -60}, {0, -110}, {0, -160}, {0, -210}}},
      {"horizontal",
       R"("m_LayoutType": 1, "spacing": 30, "m_Padding": {"Left": 5, "Right": 2, "Bottom": 4})",
       {{3, 4}, {33, 4}, {63, 4}, {93, 4}, {123, 4}}},
      {"two columns",
       R"("m_LayoutType": 2, "m_Spacing": [100, 80], "m_Constraint": 0, "m_ConstraintCount": 2)",
       {{0, 0}, {100, 0}, {0, -80}, {100, -80}, {0, -160}}},
      {"two rows",
       R"("m_LayoutType": 2, "m_Spacing": [100, 80], "m_Constraint": 1, "m_ConstraintCount": 2)",
       {{0, 0}, {0, -80}, {100, 0}, {100, -80}, {200, 0}}},
      {"one line",
       R"("m_LayoutType": 2, "m_Spacing": [100, 80], "m_ConstraintCount": 0)",
       {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string children;
    // C2 is the inactive one. It sits in the middle, so a layout that counted it would shift C3
    // and those after it.
    for (int i = 0; i < 6; ++i)
      children += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                  R"(", "active": )" + (i == 2 ? "false" : "true") +
                  R"(, "components": [{"type": "RectTransform"}]})";
    SceneObject& group =
        Build(std::string(R"({"name": "Group", "components": [{"type": "RectTransform"},
        {"type": "SpriteLayoutGroup", "m_Active": true, )") +
              c.fields + R"(}], "children": [)" + children + "]}");
    // Called directly, so the positions are checked before any frame has run.
    group.GetComponent<SpriteLayoutGroup>()->UpdateLayout();
    // Collected in child order, which is also the order of the expected positions.
    std::vector<Vec2> placed;
    for (const auto& child : group.Children())
      if (child->ActiveSelf()) placed.push_back(LocalOf(*child));
    EXPECT_EQ(placed, c.expected);
    world_.Frames(1);  // the interface pass keeps what the layout wrote
    EXPECT_EQ(LocalOf(*group.Children()[0]), c.expected[0]);
  }
}

// The label sits one level below the unselected look, so the test also shows that greying reaches
// the whole subtree and not just the top image.
TEST_F(Widgets, LockingAToggleShowsItsUnselectedLookInGreyAndUnlockingRestoresIt) {
  SceneObject& tab =
      Build(R"({"name": "Tab", "components": [{"type": "RectTransform"}, {"type": "Toggle"},
      {"type": "CustomToggle", "m_Toggle": ".", "m_UnSelected": {"m_RectTransform": "UnSelected", "transform": "."},
       "m_Selected": {"m_RectTransform": "Selected", "transform": "."}}],
    "children": [{"name": "UnSelected", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                  "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                 {"name": "Selected", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
  auto& toggle = *tab.GetComponent<CustomToggle>();
  SceneObject& unselected = toggle.UnSelected().Rect()->Owner();
  SceneObject& selected = toggle.Selected().Rect()->Owner();
  auto* label = unselected.GetTransform().Find("Label")->Owner().GetComponent<engine::Graphic>();
  // Gives the label a material before locking, to show what unlocking does with it: the material
  // is cleared, not put back.
  label->material = std::make_shared<engine::Material>();  // a custom look of its own

  toggle.SetSelected(true);
  EXPECT_TRUE(selected.ActiveSelf());
  EXPECT_FALSE(unselected.ActiveSelf());
  // The toggle is selected at this point, so the lock has to swap the visible look as well as grey
  // it.
  toggle.SetLock(true);
  EXPECT_FALSE(selected.ActiveSelf());
  EXPECT_TRUE(unselected.ActiveSelf());
  EXPECT_TRUE(unselected.GetComponent<engine::Image>()->IsGrey());
  EXPECT_TRUE(label->IsGrey());
  toggle.SetLock(false);
  EXPECT_EQ(unselected.GetComponent<engine::Image>()->material, nullptr);
  EXPECT_EQ(label->material, nullptr);  // the default material, not the one it had
}

// The CustomToggle here names none of its parts, so they have to be found among the children. The
// looks are matched by the names "Selected" and "UnSelected", whereas the Toggle is found on a
// child called "Switch".
TEST_F(Widgets, AMissingLookIsFoundByItsChildsName) {
  SceneObject& tab =
      Build(R"({"name": "Tab", "components": [{"type": "RectTransform"}, {"type": "CustomToggle"}],
    "children": [{"name": "UnSelected", "components": [{"type": "RectTransform"}]},
                 {"name": "Selected", "components": [{"type": "RectTransform"}]},
                 {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]}]})");
  auto& toggle = *tab.GetComponent<CustomToggle>();
  // An assertion that stops the test, because the next line follows this pointer.
  ASSERT_NE(toggle.Selected().Rect(), nullptr);
  EXPECT_EQ(toggle.Selected().Rect()->Owner().Name(), "Selected");
  EXPECT_EQ(toggle.UnSelected().Rect()->Owner().Name(), "UnSelected");
  EXPECT_EQ(toggle.Toggle()->Owner().Name(), "Switch");
}

// Each wired control must both run its callback and play the click. The sound is checked through
// the audio sources that hold the click clip after one button press and one toggle change.
TEST_F(Widgets, ButtonsAndTogglesWiredThroughTheHelpersClickAudibly) {
  SceneObject& controls = Build(R"({"name": "Controls", "components": [{"type": "RectTransform"}],
    "children": [{"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                 {"name": "Toggle", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle"}]}]})");
  auto& button = *controls.GetTransform().Find("Button")->Owner().GetComponent<engine::Button>();
  auto& toggle = *controls.GetTransform().Find("Toggle")->Owner().GetComponent<engine::Toggle>();
  int clicks = 0;
  bool lastValue = false;
  UIExtension::AddListener(button, [&clicks] { ++clicks; });
  UIExtension::AddListener(toggle, [&lastValue](bool on) { lastValue = on; });
  // The button's event is raised directly, with no pointer input, while the toggle fires by
  // changing its value.
  button.onClick.Invoke();
  toggle.SetIsOn(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(lastValue);
  const auto click = AudioManager::Instance().GetAudioClip(UIExtension::ClickAudio);
  // Stops here without a clip, since comparing against a null clip would count every source that
  // has none.
  ASSERT_TRUE(click) << "generated sounds missing";
  std::vector<engine::AudioSource*> sources;
  engine::World::Get().FindComponents(sources, true);
  // One source for the button and one for the toggle.
  EXPECT_EQ(
      std::count_if(sources.begin(), sources.end(), [&](auto* s) { return s->Clip() == click; }),
      2);
  // A second listener adds to the first, so this press still runs the counting callback and takes
  // `clicks` from 1 to 2, while the empty callback must simply be skipped.
  UIExtension::AddListener(button, {});  // no callback: only the sound
  button.onClick.Invoke();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
