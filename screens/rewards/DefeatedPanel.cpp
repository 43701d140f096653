/*
 * Shows the red packets of a lost level and switches the advertisement, particle effect and
 * raycaster on at opening and off at closing. ShowReward stores the amounts that the replay button
 * later claims through the base's GetReward.
 */
#include "screens/rewards/DefeatedPanel.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "screens/rewards/PanelLayers.h"

const engine::json::FieldList<DefeatedPanel>& DefeatedPanel::Fields() {
  using P = DefeatedPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(RewardPanelBase::Fields())
                                 .Add("m_ReplayButton", &P::m_ReplayButton)
                                 .Add("m_Effect", &P::m_Effect)
                                 .Add("m_BackCanvas", &P::m_BackCanvas)
                                 .Add("m_Raycaster", &P::m_Raycaster);
  return fields;
}

void DefeatedPanel::AddListener() {
  // No click sound: the flight has its own.
  if (engine::Button* replay = m_ReplayButton.Get())
    replay->onClick.AddListener(EventAction<>(this, [this] {
      // Claims before closing; this handler is the only place in the class that claims, so other
      // ways of closing skip it.
      GetReward();
      Close();
    }));
}

DefeatedPanel& DefeatedPanel::ShowReward(int64_t redpacket, int64_t gold) {
  // Reset together with the amounts, so a panel shown again does not keep the flag of its last
  // showing.
  m_IsGet = false;
  m_RedPacket = redpacket;
  m_Gold = gold;
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = std::to_string(redpacket);
  return *this;
}

UIPanel& DefeatedPanel::SetLayer(int layer) {
  // With layer 10 the particles sort at 11 and the back canvas at 12.
  SetEffectLayers(m_Effect.Get(), m_BackCanvas.Get(), layer);
  return RewardPanelBase::SetLayer(layer);
}

void DefeatedPanel::OnOpen() {
  ShowImageAD();
  if (engine::ParticleSystem* effect = m_Effect.Get()) {
    // The object is activated before Play, as OnClose leaves it inactive.
    effect->Owner().SetActive(true);
    effect->Play();
  }
  if (engine::GraphicRaycaster* caster = m_Raycaster.Get()) caster->SetEnabled(true);
}

void DefeatedPanel::OnClose() {
  HideImageAD();
  if (engine::ParticleSystem* effect = m_Effect.Get()) {
    effect->Stop();
    effect->Owner().SetActive(false);
  }
  if (engine::GraphicRaycaster* caster = m_Raycaster.Get()) caster->SetEnabled(false);
}
