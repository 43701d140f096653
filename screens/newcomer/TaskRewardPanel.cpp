/*
 * Binds the pop-up's one label to its template field and fills it from a float, returning the
 * panel so calls can be chained.
 */
#include "screens/newcomer/TaskRewardPanel.h"

#include <fmt/format.h>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

const engine::json::FieldList<TaskRewardPanel>& TaskRewardPanel::Fields() {
  static const auto fields = engine::json::FieldList<TaskRewardPanel>()
                                 .Inherit(RewardPanelBase::Fields())
                                 .Add("m_RewardLabel", &TaskRewardPanel::m_RewardLabel);
  return fields;
}

RewardPanelBase& TaskRewardPanel::ShowReward(float value) {
  // The text is still built by RewardText, so 2.5 reads 进度+2.5; without a bound label nothing is
  // written.
  if (engine::Text* label = m_RewardLabel.Get()) label->text = RewardText(value);
  return *this;
}

std::string TaskRewardPanel::RewardText(float value) {
  return fmt::format("进度+{}", value);
}
