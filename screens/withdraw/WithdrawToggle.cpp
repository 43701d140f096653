/*
 * Fills the two looks of a withdraw option, selected and unselected, with the same count and
 * price. RefreshView passes the values to both, and each look calls the shared Internal_Refresh
 * with its own count colour. Both are kept up to date, so a change of selection needs no new data.
 */
#include "screens/withdraw/WithdrawToggle.h"

#include <fmt/format.h>

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"

using WT = WithdrawToggle;

const engine::json::FieldList<WT::WithdrawSelect>& WT::WithdrawSelect::Fields() {
  static const auto fields = engine::json::FieldList<WithdrawSelect>()
                                 .Inherit(SelectBase::Fields())
                                 .Add("m_RemainingLabel", &WithdrawSelect::m_RemainingLabel)
                                 .Add("m_PriceLabel", &WithdrawSelect::m_PriceLabel);
  return fields;
}

// Adds no fields of its own; it inherits the shared labels so they load under the same names in
// either look.
const engine::json::FieldList<WT::WithdrawSelected>& WT::WithdrawSelected::Fields() {
  static const auto fields =
      engine::json::FieldList<WithdrawSelected>().Inherit(WithdrawSelect::Fields());
  return fields;
}

const engine::json::FieldList<WT::WithdrawUnSelected>& WT::WithdrawUnSelected::Fields() {
  static const auto fields =
      engine::json::FieldList<WithdrawUnSelected>().Inherit(WithdrawSelect::Fields());
  return fields;
}

const engine::json::FieldList<WithdrawToggle>& WithdrawToggle::Fields() {
  static const auto fields = engine::json::FieldList<WT>()
                                 .Add("m_Toggle", &WT::m_Toggle)
                                 .Add("m_UnSelected", &WT::m_UnSelected)
                                 .Add("m_Selected", &WT::m_Selected)
                                 .Add("m_WithdrawType", &WT::m_WithdrawType)
                                 .Add("m_ID", &WT::m_ID)
                                 .Add("m_Money", &WT::m_Money);
  return fields;
}

// Fills in labels the template left unset by looking for children by name under the look's rect.
// The base runs first, and without a rect nothing is looked up.
void WT::WithdrawSelect::EditorInit(engine::Transform& parent) {
  SelectBase::EditorInit(parent);
  engine::RectTransform* rect = Rect();
  if (!rect) return;
  auto child = [rect](const char* name) -> engine::Text* {
    engine::Transform* found = rect->GetTransform().Find(name);
    return found ? found->Owner().GetComponent<engine::Text>() : nullptr;
  };
  // Only an empty reference is filled, so one set on the template wins. If the child is missing
  // too, it stays null and Internal_Refresh skips that label.
  if (!m_RemainingLabel) m_RemainingLabel = child("RemainingLabel");
  if (!m_PriceLabel) m_PriceLabel = child("PriceLabel");
}

// The colour goes into a rich-text tag around the count alone. The price prints in its shortest
// form, so 0.3 gives "0.3元" and 1 gives "1元".
void WT::WithdrawSelect::Internal_Refresh(const char* countColor, int32_t count, float price) {
  if (engine::Text* label = m_RemainingLabel.Get())
    label->text = fmt::format("今日剩余 <color={}>{}</color> 次", countColor, count);
  if (engine::Text* label = m_PriceLabel.Get()) label->text = fmt::format("{}元", price);
}

void WithdrawToggle::RefreshView(int32_t count, float price) {
  m_Selected.RefreshView(count, price);
  m_UnSelected.RefreshView(count, price);
}
