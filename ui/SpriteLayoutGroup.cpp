/*
 * Positions the active children of an object in a column, a row or a grid. UpdateLayout gathers
 * the children into m_ChildList, then computes a point for each from its index, the spacing and
 * the padding. Internal_Place hands that point to UIExtension, while the grid also keeps a running
 * index and line offset that are reset at each layout.
 */
#include "ui/SpriteLayoutGroup.h"

#include "engine/json/FieldList.h"
#include "engine/json/MathCodecs.h"
#include "engine/scene/SceneObject.h"
#include "ui/UIExtension.h"

const engine::json::FieldList<SpriteLayoutGroup::Padding>& SpriteLayoutGroup::Padding::Fields() {
  static const auto fields = engine::json::FieldList<Padding>()
                                 .Add("Left", &Padding::Left)
                                 .Add("Right", &Padding::Right)
                                 .Add("Top", &Padding::Top)
                                 .Add("Bottom", &Padding::Bottom);
  return fields;
}

const engine::json::FieldList<SpriteLayoutGroup>& SpriteLayoutGroup::Fields() {
  static const auto fields = engine::json::FieldList<SpriteLayoutGroup>()
                                 .Add("m_LayoutType", &SpriteLayoutGroup::m_LayoutType)
                                 .Add("m_Active", &SpriteLayoutGroup::m_Active)
                                 .Add("m_Padding", &SpriteLayoutGroup::m_Padding)
                                 .Add("spacing", &SpriteLayoutGroup::spacing)
                                 .Add("m_Spacing", &SpriteLayoutGroup::m_Spacing)
                                 .Add("m_Constraint", &SpriteLayoutGroup::m_Constraint)
                                 .Add("m_ConstraintCount", &SpriteLayoutGroup::m_ConstraintCount);
  return fields;
}

void SpriteLayoutGroup::Internal_Place(engine::Transform& child, engine::Vec2 position) {
  // Remembers the point just placed, so after a layout ChildPos gives that of the last child. It
  // keeps its old value when there is no active child.
  m_ChildPos = {position.x, position.y, 0};
  UIExtension::SetLocalPoint(child, position);
}

void SpriteLayoutGroup::UpdateLayout() {
  m_ChildList.clear();
  // Inactive children are skipped before indexes are given out, so they leave no gap.
  for (const auto& child : Owner().Children())
    if (child->ActiveSelf()) m_ChildList.emplace_back(&child->GetTransform());
  const float x = m_Padding.Left - m_Padding.Right;
  switch (m_LayoutType) {
    case LayoutType::Vertical:
      // With spacing 10 and Top 5, the children stand at y -5, -15 and -25.
      for (size_t i = 0; i < m_ChildList.size(); ++i)
        Internal_Place(*m_ChildList[i], {x, -spacing * float(i) - m_Padding.Top});
      break;
    case LayoutType::Horizontal:
      for (size_t i = 0; i < m_ChildList.size(); ++i)
        Internal_Place(*m_ChildList[i], {x + spacing * float(i), m_Padding.Bottom - m_Padding.Top});
      break;
    case LayoutType::Grid:
      Internal_Grid();
      break;
  }
}

// With two columns, steps of 10 by 20 and no padding, four children go to (0, 0), (10, 0), (0,
// -20) and (10, -20). With two rows instead, the middle two swap places.
void SpriteLayoutGroup::Internal_Grid() {
  m_Index = 0;
  m_ConstraintSpacing = 0;
  const bool columns = m_Constraint == ConstrintType::FixedColumnCount;
  const float x = m_Padding.Left - m_Padding.Right;
  const float y = m_Padding.Bottom - m_Padding.Top;
  for (const auto& child : m_ChildList) {
    // The wrap is tested before placing, so a new line begins only when a child is there to fill
    // it. A count of 0 or less fails the first test and keeps everything on one line.
    if (m_ConstraintCount > 0 && m_Index >= m_ConstraintCount) {
      m_Index = 0;
      m_ConstraintSpacing += columns ? -m_Spacing.y : m_Spacing.x;
    }
    const float along = float(m_Index);
    Internal_Place(*child, columns
                               ? engine::Vec2{x + m_Spacing.x * along, y + m_ConstraintSpacing}
                               : engine::Vec2{x + m_ConstraintSpacing, y - m_Spacing.y * along});
    ++m_Index;
  }
}
