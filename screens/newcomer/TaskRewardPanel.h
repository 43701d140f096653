#pragma once
// The small pop-up that confirms a claimed newcomer task: "进度+" and the points it added to
// the newcomer progress. It shows no amounts and has nothing to fly; the native image
// advertisement shows under it while it is open.
//
// Template ("Prefabs/UIPrefabs/TaskRewardPanel"): RewardPanelBase's fields, "m_RewardLabel".
#include <string>

#include "engine/ui/Text.h"
#include "screens/rewards/RewardPanelBase.h"

class TaskRewardPanel : public RewardPanelBase {
 public:
  static const engine::json::FieldList<TaskRewardPanel>& Fields();

  // "进度+" and value in its shortest general form (10 reads 进度+10).
  using RewardPanelBase::ShowReward;
  RewardPanelBase& ShowReward(float value) override;
  static std::string RewardText(float value);
  void OnOpen() override { ShowImageAD(); }
  void OnClose() override { HideImageAD(); }

 private:
  engine::Ref<engine::Text> m_RewardLabel;
};
