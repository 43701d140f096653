/*
 * Shows the gains of a red packet and lets the player claim them by either button or simply by
 * closing. ShowGain fills the amounts through ShowReward and then the withdrawal line through
 * RefreshView. Both buttons claim before they close, and OnClose claims again; the base's m_IsGet
 * flag turns the repeat into a no-op.
 */
#include "screens/rewards/RewardPanel.h"

#include <fmt/format.h>

#include "data/ConstValue.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UIExtension.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

const engine::json::FieldList<RewardPanel>& RewardPanel::Fields() {
  using P = RewardPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(RewardPanelBase::Fields())
                                 .Add("m_GetButton", &P::m_GetButton)
                                 .Add("m_NeedGoldLabel", &P::m_NeedGoldLabel)
                                 .Add("m_GotoWithdrawButton", &P::m_GotoWithdrawButton);
  return fields;
}

void RewardPanel::AddListener() {
  if (engine::Button* get = m_GetButton.Get())
    UIExtension::AddListener(*get, EventAction<>(this, [this] {
      GetReward();
      Close();
    }));
  if (engine::Button* withdraw = m_GotoWithdrawButton.Get())
    UIExtension::AddListener(*withdraw, EventAction<>(this, [this] {
      GetReward();
      Close();
      UIManager::Instance().OpenPanel("WithdrawPanel", UILayer::Layer_Panel_3);
    }));
}

// Also brings up the image advertisement, which stays until OnClose hides it.
RewardPanel& RewardPanel::ShowReward(int64_t redpacket, int64_t gold) {
  ShowImageAD();
  RewardPanelBase::ShowReward(redpacket, gold);
  return *this;
}

RewardPanel& RewardPanel::RefreshView() {
  // Shows the player's total, not this gain: with 1200 gold the label ends in 1200/3000, as .0f
  // drops the float's decimals.
  if (engine::Text* label = m_NeedGoldLabel.Get())
    label->text = fmt::format("需要元宝：{}/{:.0f}", ConstValue::Gold, kWithdrawGold);
  return *this;
}

void RewardPanel::ShowGain(int64_t redPacket, int64_t gold) {
  ShowReward(redPacket, gold).RefreshView();
}

void RewardPanel::OnClose() {
  RewardPanelBase::OnClose();
  GetReward();
  HideImageAD();
}
