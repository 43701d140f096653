#pragma once
// The level-lost panel: the red packets sliced in the level. Replay flies them to the
// counter; the close buttons leave without the flight. Either way the main menu's close
// handler starts the next game.
//
// Template ("Prefabs/UIPrefabs/DefeatedPanel"): RewardPanelBase's fields, "m_ReplayButton",
// "m_Effect", "m_BackCanvas", "m_Raycaster".
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "screens/rewards/RewardPanelBase.h"

class DefeatedPanel : public RewardPanelBase {
 public:
  static const engine::json::FieldList<DefeatedPanel>& Fields();

  using RewardPanelBase::ShowReward;
  // Only the red packets are written; the gold label keeps its text.
  DefeatedPanel& ShowReward(int64_t redpacket, int64_t gold) override;
  UIPanel& SetLayer(int layer) override;
  engine::Button* ReplayButton() const { return m_ReplayButton.Get(); }

  void AddListener() override;
  void OnOpen() override;
  void OnClose() override;

 private:
  engine::Ref<engine::Button> m_ReplayButton;
  engine::Ref<engine::ParticleSystem> m_Effect;
  engine::Ref<engine::Canvas> m_BackCanvas;
  engine::Ref<engine::GraphicRaycaster> m_Raycaster;
};
