#pragma once
// The reward summary after a red packet that gave cash only (the tap-to-fill red packet).
// It has no claim button: its close buttons claim.
//
// Template ("Prefabs/UIPrefabs/RedPacketRewardPanel"): RewardPanelBase's fields.
#include "rewards/IRewardPanels.h"
#include "screens/rewards/RewardPanelBase.h"

class RedPacketRewardPanel : public RewardPanelBase, public IRewardPanel {
 public:
  static const engine::json::FieldList<RedPacketRewardPanel>& Fields();

  using RewardPanelBase::ShowReward;
  // The amount in its shortest form (120 reads "120"), flown as a whole number.
  RedPacketRewardPanel& ShowReward(float value) override;
  void ShowGain(int64_t redPacket, int64_t gold) override;

  void OnOpen() override { ShowImageAD(); }
  void OnClose() override;
};
