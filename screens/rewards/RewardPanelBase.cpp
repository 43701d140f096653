/*
 * Holds the amounts of one reward and plays its claim. ShowReward stores and prints the amounts
 * and arms the claim; GetReward then sends icons from each label to its counter and raises
 * CurrencyIncrement with the totals in ConstValue. The flag m_IsGet links the two, so a second
 * GetReward does nothing until ShowReward runs again.
 */
#include "screens/rewards/RewardPanelBase.h"

#include <algorithm>
#include <limits>

#include "content/AtlasManager.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/IRewardCounters.h"
#include "ui/UIFloating.h"
#include "ui/UIManager.h"

const engine::json::FieldList<RewardPanelBase>& RewardPanelBase::Fields() {
  using P = RewardPanelBase;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(ADPanelBase::Fields())
                                 .Add("m_RedPacketLabel", &P::m_RedPacketLabel)
                                 .Add("m_GoldLabel", &P::m_GoldLabel);
  return fields;
}

void RewardPanelBase::OnInit() {
  ADPanelBase::OnInit();
  Internal_FindTargets();
  AtlasManager& atlases = AtlasManager::Instance();
  m_RedPacketSprite = atlases.LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "RedPacket");
  m_GoldSprite = atlases.LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "Gold");
}

void RewardPanelBase::Internal_FindTargets() {
  // Runs from OnInit and again on each claim, and looks the counters up anew while either target
  // is missing.
  if (m_RedPacketRect && m_GoldRect) return;
  // The cast gives null both for a panel that is absent and for one without counters, so the
  // targets then stay as they were.
  const auto* counters = dynamic_cast<const IRewardCounters*>(
      UIManager::Instance().GetScript(UIFloating::CounterPanel));
  if (!counters) return;
  m_RedPacketRect = counters->RedPacketRect();
  m_GoldRect = counters->GoldRect();
}

RewardPanelBase& RewardPanelBase::ShowReward(int64_t redpacket, int64_t gold) {
  m_IsGet = false;
  m_RedPacket = redpacket;
  m_Gold = gold;
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = std::to_string(redpacket);
  if (engine::Text* label = m_GoldLabel.Get()) label->text = std::to_string(gold);
  return *this;
}

// Ignores its value: it only arms the claim again, leaving the amounts and labels of the last
// two-amount call in place.
RewardPanelBase& RewardPanelBase::ShowReward(float) {
  m_IsGet = false;
  return *this;
}

void RewardPanelBase::GetReward() {
  if (m_IsGet) return;
  Internal_FindTargets();
  Internal_Fly(m_RedPacketLabel.Get(), m_RedPacketRect.Get(), m_RedPacket, m_RedPacketSprite);
  Internal_Fly(m_GoldLabel.Get(), m_GoldRect.Get(), m_Gold, m_GoldSprite);
  // Raised even when no icon flew, so the counters still learn the new totals.
  EventCenter::Instance().TriggerEvent(EventType::CurrencyIncrement, ConstValue::RedPacket,
                                       ConstValue::Gold);
  m_IsGet = true;
}

// The flight shows the amount as a count of icons (UIFloating keeps it to a few).
void RewardPanelBase::Internal_Fly(engine::Text* from, engine::RectTransform* to, int64_t amount,
                                   const std::shared_ptr<engine::Sprite>& sprite) {
  // A zero amount, such as a reward without gold, or a missing label or counter skips the flight
  // alone.
  if (amount <= 0 || !from || !to) return;
  // Clamped before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a negative
  // count.
  const auto count =
      static_cast<int>(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max()));
  UIFloating::Instance().Floating(from->GetTransform(), to->GetTransform(), count, sprite);
}
