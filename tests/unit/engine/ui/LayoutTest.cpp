// Where layout groups put their children, and content size fitters around them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UI.h"
#include "tests/unit/engine/ui/UiFixture.h"

namespace {

using engine::Alignment;
using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;

// Builds small trees of rectangles with layout groups and size fitters, runs UI::UpdateLayout
// directly instead of whole frames, and checks the resulting places and sizes. The first test is a
// table in which each case carries a function that adds a configured group to a fresh parent, plus
// the rectangles expected for its active children. The second nests fitted groups to show that one
// layout call settles inner and outer sizes together.
class UiLayout : public ui_test::UiFixture {};

// A child's rectangle as (left, top, width, height) from its parent's top-left corner, y down.
Rect FromTopLeft(const RectTransform& child, const Rect& parent) {
  // This rectangle is relative to the child's pivot, so the local position is added before y is
  // flipped. With a parent of {-300, -200, 600, 400}, a child of {-50, -25, 100, 50} at (-220,
  // 155) gives left -220 - 50 + 300 = 30 and top 200 - (155 - 25 + 50) = 20.
  const Rect r = child.GetRect();
  const engine::Vec3& p = child.GetTransform().localPosition;
  return {p.x + r.x - parent.x, parent.y + parent.height - (p.y + r.y + r.height), r.width,
          r.height};
}

using MakeGroup = std::function<void(SceneObject&)>;

template <class Group>
MakeGroup Linear(float spacing, engine::Padding pad, Alignment a, bool expandWidth = false) {
  // Captures by value because the function runs later, when the loop over the cases reaches it and
  // these parameters are gone.
  return [=](SceneObject& o) {
    auto& g = o.AddComponent<Group>();
    g.spacing = spacing, g.padding = pad, g.childAlignment = a,
    g.childForceExpandWidth = expandWidth;
  };
}

TEST_F(UiLayout, GroupsPlaceTheirActiveChildrenInOrder) {
  using Column = engine::VerticalLayoutGroup;
  using Row = engine::HorizontalLayoutGroup;
  auto grid = [](engine::Vec2 cell, engine::Vec2 spacing, engine::GridConstraint c,
                 int count) -> MakeGroup {
    // The cell size replaces the children's own 100 × 50 in the expected rectangles.
    return [=](SceneObject& o) {
      auto& g = o.AddComponent<engine::GridLayoutGroup>();
      g.cellSize = cell, g.spacing = spacing, g.constraint = c, g.constraintCount = count;
    };
  };
  // Padding reads left, right, top, bottom. The row to the upper right takes 3 × 100 + 2 × 20 =
  // 340 and ends 10 short of 600, so it starts at 250. The flexible grid fits three columns, 3 ×
  // 150 + 2 × 10 = 470, as a fourth would need 630.
  struct Case {
    const char* what;
    MakeGroup setUp;
    int children;  // of 100 × 50; the second one is inactive when `skipSecond`
    bool skipSecond;
    // Lists active children only, in hierarchy order.
    std::vector<Rect> placed;
    // clang-format off
  } cases[] = {
      {"column with padding and spacing", Linear<Column>(10, {30, 0, 20, 0}, Alignment::UpperLeft), 3, false,
       {{30, 20, 100, 50}, {30, 80, 100, 50}, {30, 140, 100, 50}}},
      {"column centred", Linear<Column>(0, {}, Alignment::MiddleCenter), 3, false,
       {{250, 125, 100, 50}, {250, 175, 100, 50}, {250, 225, 100, 50}}},
      {"column skips inactive children", Linear<Column>(0, {}, Alignment::UpperLeft), 3, true,
       {{0, 0, 100, 50}, {0, 50, 100, 50}}},
      {"column stretching its children across", Linear<Column>(0, {}, Alignment::UpperLeft, true), 2, false,
       {{0, 0, 600, 50}, {0, 50, 600, 50}}},
      {"row to the upper right", Linear<Row>(20, {0, 10, 0, 0}, Alignment::UpperRight), 3, false,
       {{250, 0, 100, 50}, {370, 0, 100, 50}, {490, 0, 100, 50}}},
      {"row sharing its width", Linear<Row>(0, {}, Alignment::UpperLeft, true), 3, false,
       {{0, 0, 200, 50}, {200, 0, 200, 50}, {400, 0, 200, 50}}},
      {"grid of two columns", grid({100, 80}, {0, 0}, engine::GridConstraint::FixedColumnCount, 2), 5, false,
       {{0, 0, 100, 80}, {100, 0, 100, 80}, {0, 80, 100, 80}, {100, 80, 100, 80}, {0, 160, 100, 80}}},
      {"grid as wide as fits", grid({150, 100}, {10, 10}, engine::GridConstraint::Flexible, 0), 4, false,
       {{0, 0, 150, 100}, {160, 0, 150, 100}, {320, 0, 150, 100}, {0, 110, 150, 100}}},
      {"grid of two rows", grid({100, 100}, {0, 0}, engine::GridConstraint::FixedRowCount, 2), 3, false,
       {{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}}},
  };
  // clang-format on
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform& parent = AddRect(c.what, canvas.GetTransform(), {0, 0}, {600, 400});
    c.setUp(parent.Owner());
    std::vector<RectTransform*> kids;
    for (int i = 0; i < c.children; ++i) {
      RectTransform& k = AddRect("Child", parent.GetTransform(), {0, 0}, {100, 50});
      // The inactive child stays out of the list, so that kids and expected rectangles share an
      // index.
      if (c.skipSecond && i == 1)
        k.Owner().SetActive(false);
      else
        kids.push_back(&k);
    }
    // The children all start at the same place; this call moves them.
    engine::UI::UpdateLayout();
    // Stops here on a mismatch, since the loop below indexes both lists.
    ASSERT_EQ(kids.size(), c.placed.size());
    const Rect p = parent.GetRect();
    for (size_t i = 0; i < kids.size(); ++i) {
      SCOPED_TRACE(i);
      ui_test::ExpectRect(FromTopLeft(*kids[i], p), c.placed[i]);
    }
    // Switches the finished case off before the next parent joins the same canvas.
    parent.Owner().SetActive(false);
  }
}

TEST_F(UiLayout, FittersSizeNestedGroupsToTheirContentInOneLayout) {
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  // The list and its rows start with no size, so the final size can only come from the fitters.
  RectTransform& list = AddRect("List", canvas.GetTransform(), {0, 0}, {0, 0});
  auto& column = list.Owner().AddComponent<engine::VerticalLayoutGroup>();
  column.spacing = 10;
  column.padding = {5, 5, 20, 20};
  auto& fit = list.Owner().AddComponent<engine::ContentSizeFitter>();
  fit.horizontalFit = fit.verticalFit = engine::FitMode::PreferredSize;
  for (int i = 0; i < 2; ++i) {
    RectTransform& row = AddRect("Row", list.GetTransform(), {0, 0}, {0, 0});
    row.Owner().AddComponent<engine::HorizontalLayoutGroup>().spacing = 4;
    auto& rowFit = row.Owner().AddComponent<engine::ContentSizeFitter>();
    rowFit.horizontalFit = rowFit.verticalFit = engine::FitMode::PreferredSize;
    for (int k = 0; k < 3; ++k) AddRect("Cell", row.GetTransform(), {0, 0}, {50, 30});
  }
  // Called just once, so the list has to take in row sizes that were still zero when the call
  // began.
  engine::UI::UpdateLayout();
  // Rows: 3 × 50 + 2 × 4 = 158 wide, 30 high; the list: 158 + 10 wide, 2 × 30 + 10 + 40 high.
  EXPECT_EQ(list.Size(), (engine::Vec2{168, 110}));
}

}  // namespace
