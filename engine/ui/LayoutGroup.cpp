/*
 * Arranges rows and columns with one algorithm, told apart only by vertical_. Arrange and
 * PreferredSize both start from Children(), which refills a shared list, and read the children's
 * sizeDelta. Arrange works in distances from the group's top-left corner, y down, and PlaceChild
 * alone turns these into anchors and a y-up anchored position.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const json::FieldList<Padding>& Padding::Fields() {
  static const json::FieldList<Padding> fields = json::FieldList<Padding>()
                                                     .Add("left", &Padding::left)
                                                     .Add("right", &Padding::right)
                                                     .Add("top", &Padding::top)
                                                     .Add("bottom", &Padding::bottom);
  return fields;
}

const json::FieldList<LayoutGroup>& LayoutGroup::Fields() {
  static const json::FieldList<LayoutGroup> fields =
      json::FieldList<LayoutGroup>()
          .Add("padding", &LayoutGroup::padding)
          .Add("childAlignment", &LayoutGroup::childAlignment);
  return fields;
}

// The returned reference is to the member list, which the next call refills, so a caller must be
// done with it before calling again. Clearing keeps the capacity.
const std::vector<RectTransform*>& LayoutGroup::Children() {
  children_.clear();
  for (const auto& child : Owner().Children())
    if (child->ActiveSelf() && !child->IsDestroyed())
      if (auto* rt = child->GetComponent<RectTransform>()) children_.push_back(rt);
  return children_;
}

void LayoutGroup::PlaceChild(RectTransform& child, Vec2 topLeft, Vec2 size) {
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  // The anchored position is that of the pivot, and y is negated because it grows upwards. A
  // 100x50 child at 10, 20 with a centred pivot lands at 60, -45. The size stays in sizeDelta,
  // where the next layout reads it.
  child.SetAnchoredPosition(
      {topLeft.x + child.pivot.x * size.x, -(topLeft.y + (1 - child.pivot.y) * size.y)});
}

const json::FieldList<LinearLayoutGroup>& LinearLayoutGroup::Fields() {
  static const json::FieldList<LinearLayoutGroup> fields =
      json::FieldList<LinearLayoutGroup>()
          .Inherit(LayoutGroup::Fields())
          .Add("spacing", &LinearLayoutGroup::spacing)
          .Add("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
          .Add("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
  return fields;
}

const json::FieldList<VerticalLayoutGroup>& VerticalLayoutGroup::Fields() {
  static const json::FieldList<VerticalLayoutGroup> fields =
      json::FieldList<VerticalLayoutGroup>().Inherit(LinearLayoutGroup::Fields());
  return fields;
}

const json::FieldList<HorizontalLayoutGroup>& HorizontalLayoutGroup::Fields() {
  static const json::FieldList<HorizontalLayoutGroup> fields =
      json::FieldList<HorizontalLayoutGroup>().Inherit(LinearLayoutGroup::Fields());
  return fields;
}

// Along the row or column is the main axis (index `m`), across it the cross axis (`x`).
void LinearLayoutGroup::Arrange(const Rect& rect) {
  const auto& kids = Children();
  // Without this, kids.size() - 1 would wrap round and the share would divide by zero.
  if (kids.empty()) return;
  const int m = vertical_ ? 1 : 0, x = 1 - m;
  const float inner[2] = {rect.width - padding.left - padding.right,
                          rect.height - padding.top - padding.bottom};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const float gaps = spacing * float(kids.size() - 1);
  // Equal shares of what the gaps leave: an inner length of 300 with three children and spacing 15
  // gives (300 - 30) / 3 = 90.
  const float share = (inner[m] - gaps) / float(kids.size());
  float total = gaps;
  for (const RectTransform* k : kids)
    total += expand[m] ? share : (m ? k->sizeDelta.y : k->sizeDelta.x);
  const float fraction[2] = {HorizontalFraction(childAlignment), VerticalFraction(childAlignment)};
  const float start[2] = {padding.left, padding.top};
  // The fraction splits the space left over: 300 inside, a total of 180 and a fraction of 0.5
  // start the block 60 in. With expansion the total equals the inner length, so alignment has no
  // effect. Children that overflow make the difference negative, and the block then sticks out on
  // both sides at 0.5.
  float cursor = start[m] + (inner[m] - total) * fraction[m];
  for (RectTransform* k : kids) {
    float size[2] = {k->sizeDelta.x, k->sizeDelta.y};
    if (expand[m]) size[m] = share;
    if (expand[x]) size[x] = inner[x];
    float at[2];
    at[m] = cursor;
    // Across the axis each child is aligned by itself, not as part of the block.
    at[x] = start[x] + (inner[x] - size[x]) * fraction[x];
    PlaceChild(*k, {at[0], at[1]}, {size[0], size[1]});
    cursor += size[m] + spacing;
  }
}

Vec2 LinearLayoutGroup::PreferredSize(const Rect&) {
  const auto& kids = Children();
  const int m = vertical_ ? 1 : 0;
  // Lengths add up along the axis and the largest counts across it. A column of 100x30 and 80x50
  // with spacing 10 and padding 5 on all sides needs 110x100; an empty group needs just its
  // padding.
  float along = kids.empty() ? 0 : spacing * float(kids.size() - 1), across = 0;
  for (const RectTransform* k : kids) {
    const float size[2] = {k->sizeDelta.x, k->sizeDelta.y};
    along += size[m];
    across = std::max(across, size[1 - m]);
  }
  const Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
  return vertical_ ? Vec2{across + pad.x, along + pad.y} : Vec2{along + pad.x, across + pad.y};
}

}  // namespace engine
