/*
 * Turns red-packet replies, which carry new totals, into gains for the player to see. The four
 * handlers share Internal_Apply, which compares the totals with the held balances and stores them;
 * each handler then presents the result its own way, through a panel, an event or the task
 * progress. m_AppliedRequest is the state that keeps late replies from undoing newer totals.
 */
#include "rewards/ADReward.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"
#include "net/NetManager.h"
#include "rewards/IRewardPanels.h"
#include "rewards/RewardSeams.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

ADReward::ADReward() {
  // The listeners are bound to this object, so it has to stay alive for as long as replies can
  // arrive.
  NetManager& net = NetManager::Instance();
  net.AddListener<Message>(Protocol::BUBBLE_RED, {this, &ADReward::OnReceiveBubbleReward});
  net.AddListener<Message>(Protocol::BOTTOM_RED, {this, &ADReward::OnReceiveBottomReward});
  net.AddListener<Message>(Protocol::FRUIT_SLICE, {this, &ADReward::OnReceiveFruitReward});
  net.AddListener<Message>(Protocol::OTHER_RED, {this, &ADReward::OnReceiveOtherReward});
}

void ADReward::OnReceiveBubbleReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  Internal_ShowGain(IRewardPanel::RewardPanelName, gain.redPacket, gain.gold);
  EventCenter::Instance().TriggerEvent(EventType::RefreshBubbleRedPacket,
                                       static_cast<int32_t>(message.data.qiPaoCount));
}

void ADReward::OnReceiveBottomReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  // Gold is passed as 0, so this panel is given only the red-packet gain; the gold balance itself
  // has already been updated by Internal_Apply.
  Internal_ShowGain(IRewardPanel::RedPacketRewardPanelName, gain.redPacket, 0);
}

void ADReward::OnReceiveFruitReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  // The task progress takes the amount gained, while the event below carries the new totals. No
  // panel is opened here.
  RewardSeams::GetRedPacketTaskProgress(gain.redPacket);
  EventCenter::Instance().TriggerEvent(EventType::CurrencyIncrement, ConstValue::RedPacket,
                                       ConstValue::Gold);
}

void ADReward::OnReceiveOtherReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  Internal_ShowGain(IRewardPanel::RewardPanelName, gain.redPacket, gain.gold);
}

// The gain against the balances held before the reply: the reply's balances are new totals.
// A reply to a request sent before the one whose totals were applied last carries older
// totals, already counted in that later reply's gain: it changes nothing and gains nothing.
ADReward::Gain ADReward::Internal_Apply(const NetProtocol::S2C_RedPacket& data) {
  const uint64_t request = NetManager::Instance().AnsweringRequest();
  // Say 100 is held, request 4 earns 20 and request 5 earns 30. If the reply to 5 comes first, its
  // total of 150 shows a gain of 50; the reply to 4 with 120 would then set the balance back and
  // show -30. A request number of 0 skips this test.
  if (request != 0 && request < m_AppliedRequest) {
    engine::Log::Info("ADReward: a reply overtaken by a later request's totals, not applied");
    return {0, 0};
  }
  // Taking the larger value keeps a request number of 0 from resetting the mark.
  m_AppliedRequest = std::max(m_AppliedRequest, request);
  // Must be computed before UpdateLocalData overwrites the balances, or both gains would be 0.
  // With 300 held and 450 in the reply, the gain is 150.
  const Gain gain{data.addRedPacket - ConstValue::RedPacket, data.addGoldIngot - ConstValue::Gold};
  UpdateLocalData(data);
  return gain;
}

void ADReward::UpdateLocalData(const NetProtocol::S2C_RedPacket& data) {
  ConstValue::RedPacket = data.addRedPacket;
  ConstValue::Gold = data.addGoldIngot;
  ConstValue::SavingPot_Gold = data.savePotGold;
  ConstValue::SavingPot_RedPacket = data.savePotRed;
  // Sent after all four values are stored, so a listener that reads ConstValue sees the new ones.
  EventCenter::Instance().TriggerEvent(EventType::RefreshSavingPot, data.savePotRed,
                                       data.savePotGold);
}

void ADReward::Internal_ShowGain(const char* panel, int64_t redPacket, int64_t gold) {
  // The cast gives null both when no panel came back and when the panel does not implement
  // IRewardPanel; either way only the display is lost.
  auto* reward =
      dynamic_cast<IRewardPanel*>(UIManager::Instance().OpenPanel(panel, UILayer::Layer_Panel_4));
  if (reward) {
    reward->ShowGain(redPacket, gold);
  } else {
    engine::Log::Error("ADReward: {} could not be shown; the balances are updated all the same",
                       panel);
  }
}
