/*
 * Keeps a node's anchored position and its Transform's localPosition in step. Place is the layout
 * step: it takes over any outside move, then records the reference point, the position it wrote
 * and the rectangle. AnchoredPosition and SetAnchoredPosition rely on that record, while GetRect,
 * Size and LocalToScreen go through Resolve instead.
 */
#include "engine/ui/RectTransform.h"

#include "engine/json/MathCodecs.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UITree.h"

namespace engine {

const json::FieldList<RectTransform>& RectTransform::Fields() {
  static const json::FieldList<RectTransform> fields =
      json::FieldList<RectTransform>()
          .Add("anchorMin", &RectTransform::anchorMin)
          .Add("anchorMax", &RectTransform::anchorMax)
          .Add("pivot", &RectTransform::pivot)
          .Add("sizeDelta", &RectTransform::sizeDelta)
          .Add("anchoredPosition", &RectTransform::anchoredPosition_);
  return fields;
}

Vec2 RectTransform::AnchoredPosition() const {
  const Vec3& local = GetTransform().localPosition;
  const Vec2 now{local.x, local.y};
  // A local position that differs from the one last written was moved from outside. With the
  // reference at 100 and 120 written, a move to 150 reads as 50.
  return placed_ && now != written_ ? now - reference_ : anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  anchoredPosition_ = position;
  if (!placed_) return;
  // written_ must change along with localPosition, or the next read would take this for an outside
  // move. Before the first layout there is no reference point, so the value is just stored for
  // Place.
  written_ = reference_ + position;
  Vec3& local = GetTransform().localPosition;
  local.x = written_.x;
  local.y = written_.y;
}

Vec2 RectTransform::AnchorReference(const Rect& p) const {
  const Vec2 lo{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  const Vec2 hi{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Rect RectTransform::RectIn(const Rect& p) const {
  const Vec2 size{(anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
                  (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::PositionIn(const Rect& parentRect) const {
  return AnchorReference(parentRect) + AnchoredPosition();
}

Rect RectTransform::Place(const Rect& parentRect) {
  // Must come before reference_ is replaced: an outside move is measured from the old reference
  // point.
  anchoredPosition_ = AnchoredPosition();
  reference_ = AnchorReference(parentRect);
  written_ = reference_ + anchoredPosition_;
  Vec3& local = GetTransform().localPosition;
  local.x = written_.x;
  local.y = written_.y;
  placed_ = true;
  lastRect_ = RectIn(parentRect);
  return lastRect_;
}

Rect RectTransform::GetRect() const {
  return ui_detail::Resolve(Owner()).rect;
}

Vec2 RectTransform::Size() const {
  const Rect r = GetRect();
  return {r.width, r.height};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const SceneObject* parent = Owner().Parent();
  const Rect p = parent ? ui_detail::Resolve(*parent).rect : Rect{};
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * p.width;
  else
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * p.height;
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  SetAnchoredPosition({0, 0});
}

Affine2 RectTransform::LocalToScreen() const {
  return ui_detail::Resolve(Owner()).toScreen;
}

}  // namespace engine
