#pragma once
// Places its active direct children in a column, a row or a grid, each time the debug GUI
// pass runs while m_Active is set. Positions are local (z 0); rows grow downwards and columns
// to the right. Padding: Vertical uses Left − Right and Top; Horizontal and Grid use
// Left − Right and Bottom − Top.
// Template fields: "m_LayoutType", "m_Active", "m_Padding" ({"Left", "Right", "Top",
// "Bottom"}), "spacing", "m_Spacing", "m_Constraint", "m_ConstraintCount".
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine::json {
template <class>
class FieldList;
}

class SpriteLayoutGroup : public engine::Component {
 public:
  enum class LayoutType { Vertical = 0, Horizontal = 1, Grid = 2 };
  enum class ConstrintType { FixedColumnCount = 0, FixedRowCount = 1 };

  struct Padding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    static const engine::json::FieldList<Padding>& Fields();
  };

  LayoutType m_LayoutType = LayoutType::Vertical;
  bool m_Active = false;
  Padding m_Padding;
  float spacing = 1;             // step of the column and the row
  engine::Vec2 m_Spacing{1, 1};  // steps of the grid
  ConstrintType m_Constraint = ConstrintType::FixedColumnCount;
  int m_ConstraintCount = 0;  // columns (or rows) per line; 0 or less: one line

  static const engine::json::FieldList<SpriteLayoutGroup>& Fields();

  void UpdateLayout();
  void OnGUI() override {
    if (m_Active) UpdateLayout();
  }

  engine::Vec3 ChildPos() const { return m_ChildPos; }

 private:
  void Internal_Place(engine::Transform& child, engine::Vec2 position);
  void Internal_Grid();

  std::vector<engine::Ref<engine::Transform>> m_ChildList;  // capacity kept between layouts
  engine::Vec3 m_ChildPos{};
  int m_Index = 0;
  float m_ConstraintSpacing = 0;
};
