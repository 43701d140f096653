/*
 * Lays children out in equal cells and reports the size they need. Arrange and PreferredSize share
 * the same two steps: Columns settles the column count from the constraint, then BlockSize
 * measures the occupied cells without padding. Arrange aligns that block within the padding and
 * places each child by its index, while PreferredSize adds the padding around it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/json/MathCodecs.h"

namespace engine {

const json::FieldList<GridLayoutGroup>& GridLayoutGroup::Fields() {
  static const json::FieldList<GridLayoutGroup> fields =
      json::FieldList<GridLayoutGroup>()
          .Inherit(LayoutGroup::Fields())
          .Add("cellSize", &GridLayoutGroup::cellSize)
          .Add("spacing", &GridLayoutGroup::spacing)
          .Add("constraint", &GridLayoutGroup::constraint)
          .Add("constraintCount", &GridLayoutGroup::constraintCount);
  return fields;
}

int GridLayoutGroup::Columns(const Rect& rect, size_t count) const {
  const int n = std::max<int>(1, int(count));
  // Raised to at least 1 because it is used as a divisor below.
  const int fixed = std::max(1, constraintCount);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      return fixed;
    case GridConstraint::FixedRowCount:
      // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
      return std::max(1, (n + fixed - 1) / fixed);
    case GridConstraint::Flexible:
      break;
  }
  const float inner = rect.width - padding.left - padding.right;
  const float step = cellSize.x + spacing.x;
  // The last column needs no spacing after it, so one spacing is added to the width: 320 inside,
  // cells of 100 and spacing 10 give 330 / 110 = 3. A step of zero or less puts all children in
  // one row.
  return std::max(1, step > 0 ? int(std::floor((inner + spacing.x) / step)) : n);
}

Vec2 GridLayoutGroup::BlockSize(int columns, size_t count) const {
  const int n = int(count);
  // Counts only filled columns, so 2 children in a 3-column grid are aligned as a block two cells
  // wide.
  const int used = std::min(columns, n);
  const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
  return {used * cellSize.x + std::max(0, used - 1) * spacing.x,
          rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange(const Rect& rect) {
  const auto& kids = Children();
  if (kids.empty()) return;
  const int columns = Columns(rect, kids.size());
  const Vec2 block = BlockSize(columns, kids.size());
  const float innerW = rect.width - padding.left - padding.right;
  const float innerH = rect.height - padding.top - padding.bottom;
  // The free space is negative when the block is larger than the inner rectangle, and the
  // alignment then decides which sides it overflows.
  const Vec2 origin{padding.left + (innerW - block.x) * HorizontalFraction(childAlignment),
                    padding.top + (innerH - block.y) * VerticalFraction(childAlignment)};
  for (size_t i = 0; i < kids.size(); ++i) {
    // With 3 columns, child 5 lands in column 2 of row 1, both counted from 0.
    const float col = float(int(i) % columns), row = float(int(i) / columns);
    PlaceChild(
        *kids[i],
        {origin.x + col * (cellSize.x + spacing.x), origin.y + row * (cellSize.y + spacing.y)},
        cellSize);
  }
}

Vec2 GridLayoutGroup::PreferredSize(const Rect& rect) {
  const auto& kids = Children();
  // In Flexible mode the column count comes from the current width, so a narrower rectangle asks
  // for more height.
  const Vec2 block = BlockSize(Columns(rect, kids.size()), kids.size());
  return {block.x + padding.left + padding.right, block.y + padding.top + padding.bottom};
}

}  // namespace engine
