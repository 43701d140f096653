#pragma once
// Places the active children of its object that have a RectTransform, in sibling order, every
// layout (it sets their anchors to its top-left corner, their positions and, when asked, their
// sizes). Children keep their own size unless a force-expand flag makes them fill the group:
// across the row or column, the whole inner size; along it, an equal share.
//   VerticalLayoutGroup    a column, top to bottom
//   HorizontalLayoutGroup  a row, left to right
// The block of children is placed in the inner rectangle (inside the padding) by
// childAlignment. Template fields: "padding" ({"left", "right", "top", "bottom"}), "spacing",
// "childAlignment" (0..8), "childForceExpandWidth", "childForceExpandHeight".
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/RectTransform.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  static const json::FieldList<Padding>& Fields();
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  Alignment childAlignment = Alignment::UpperLeft;

  static const json::FieldList<LayoutGroup>& Fields();

  // Positions (and sizes) the children inside `rect`, the group's rectangle this frame.
  virtual void Arrange(const Rect& rect) = 0;
  // The size the group needs for its children as they are now.
  virtual Vec2 PreferredSize(const Rect& rect) = 0;

 protected:
  // The children taking part, in sibling order (kept between frames: no allocation).
  const std::vector<RectTransform*>& Children();
  // Puts a child's rectangle at `topLeft` (from the group's top-left corner, y down).
  static void PlaceChild(RectTransform& child, Vec2 topLeft, Vec2 size);

 private:
  std::vector<RectTransform*> children_;
};

// A row or a column.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  static const json::FieldList<LinearLayoutGroup>& Fields();
  void Arrange(const Rect& rect) override;
  Vec2 PreferredSize(const Rect& rect) override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
  static const json::FieldList<VerticalLayoutGroup>& Fields();
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
  static const json::FieldList<HorizontalLayoutGroup>& Fields();
};

}  // namespace engine
