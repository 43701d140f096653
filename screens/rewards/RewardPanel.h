#pragma once
// The reward summary after a video-backed red packet that gave cash and gold: the gains, the
// gold still needed for a withdrawal, a claim button and a go-to-withdraw button. Every way
// out plays the claim once.
//
// Template ("Prefabs/UIPrefabs/RewardPanel"): RewardPanelBase's fields, "m_GetButton",
// "m_NeedGoldLabel", "m_GotoWithdrawButton".
#include "engine/ui/Button.h"
#include "rewards/IRewardPanels.h"
#include "screens/rewards/RewardPanelBase.h"

class RewardPanel : public RewardPanelBase, public IRewardPanel {
 public:
  // The gold a withdrawal of gold asks for, as the label shows it.
  static constexpr float kWithdrawGold = 3000;

  static const engine::json::FieldList<RewardPanel>& Fields();

  using RewardPanelBase::ShowReward;
  RewardPanel& ShowReward(int64_t redpacket, int64_t gold) override;
  // "需要元宝：{current}/3000".
  RewardPanel& RefreshView();
  void ShowGain(int64_t redPacket, int64_t gold) override;

  engine::Button* GetButton() const { return m_GetButton.Get(); }
  engine::Button* GotoWithdrawButton() const { return m_GotoWithdrawButton.Get(); }

  void AddListener() override;
  void OnClose() override;

 private:
  engine::Ref<engine::Button> m_GetButton;
  engine::Ref<engine::Text> m_NeedGoldLabel;
  engine::Ref<engine::Button> m_GotoWithdrawButton;
};
