#pragma once
// The rectangle of an interface node, laid out inside its parent's rectangle (canvas units,
// y up, origin at the parent's pivot):
//   anchorMin / anchorMax   corners of the anchor box, as fractions of the parent's rectangle
//   sizeDelta               how much larger than the anchor box the rectangle is
//   pivot                   fraction of the rectangle that sits at the node's position
//   anchored position       position of the pivot relative to the pivot point of the anchor box
// So anchors (0,0)-(1,1) with sizeDelta (0,0) fill the parent; equal anchors give a fixed
// size sizeDelta. The node's Transform keeps the resulting local position (so world positions
// and tweens of localPosition keep working): each layout writes it, and a localPosition that was
// moved since the last layout is taken over as the new anchored position.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  static const json::FieldList<RectTransform>& Fields();

  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  // The rectangle in the node's own plane: x, y is the bottom-left corner relative to the
  // pivot. Computed now from the parent chain.
  Rect GetRect() const;
  // The rectangle of the last layout pass (GetRect before the first one).
  Rect LastRect() const { return placed_ ? lastRect_ : GetRect(); }
  Vec2 Size() const;
  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at the parent's corners, no size difference, no offset: fills the parent.
  void StretchToParent();
  // Maps the node's plane to screen pixels (identity placement when the node is not under a
  // canvas).
  Affine2 LocalToScreen() const;

  // Layout steps shared by the interface pass and the queries above.
  Rect RectIn(const Rect& parentRect) const;
  Vec2 PositionIn(const Rect& parentRect) const;
  // Writes the local position for this parent rectangle and returns the rectangle.
  Rect Place(const Rect& parentRect);

 private:
  Vec2 AnchorReference(const Rect& parentRect) const;
  Vec2 anchoredPosition_{};
  Vec2 reference_{};  // anchor reference point of the last layout
  Vec2 written_{};    // local position written by the last layout
  Rect lastRect_{};
  bool placed_ = false;
};

}  // namespace engine
