/*
 * Shows a cash-only reward and claims it on closing. ShowGain forwards to ShowReward, which stores
 * the amount for GetReward.
 */
#include "screens/rewards/RedPacketRewardPanel.h"

#include <fmt/format.h>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

const engine::json::FieldList<RedPacketRewardPanel>& RedPacketRewardPanel::Fields() {
  static const auto fields =
      engine::json::FieldList<RedPacketRewardPanel>().Inherit(RewardPanelBase::Fields());
  return fields;
}

RedPacketRewardPanel& RedPacketRewardPanel::ShowReward(float value) {
  m_IsGet = false;
  // Drops the fraction: 120.5 is stored as 120, while the label reads 120.5.
  m_RedPacket = static_cast<int64_t>(value);
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = fmt::format("{}", value);
  return *this;
}

void RedPacketRewardPanel::ShowGain(int64_t redPacket, int64_t) {
  ShowReward(static_cast<float>(redPacket));
}

void RedPacketRewardPanel::OnClose() {
  HideImageAD();
  // Claiming here covers every way of closing.
  GetReward();
}
