#pragma once
// Places the children in cells of cellSize, row by row from the upper left. The number of
// columns is fixed (constraint FixedColumnCount), follows from a fixed number of rows
// (FixedRowCount) or is as many as fit the width (Flexible). The block of cells is placed in
// the inner rectangle by childAlignment. Template fields: LayoutGroup's, "cellSize", "spacing"
// ([x, y]), "constraint" (0 flexible, 1 fixed columns, 2 fixed rows), "constraintCount".
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  static const json::FieldList<GridLayoutGroup>& Fields();
  void Arrange(const Rect& rect) override;
  Vec2 PreferredSize(const Rect& rect) override;

 private:
  int Columns(const Rect& rect, size_t count) const;
  Vec2 BlockSize(int columns, size_t count) const;
};

}  // namespace engine
