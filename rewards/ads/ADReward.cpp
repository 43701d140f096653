#include "rewards/ads/ADReward.h"

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "data/Wallet.h"
#include "engine/log/Log.h"
#include "net/NetManager.h"
#include "rewards/IRewardPanels.h"
#include "rewards/RewardSeams.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

using Gain = ADReward::Gain;

// Against the balances held before the reply: the reply's balances are new totals.
Gain GainOf(const NetProtocol::S2C_RedPacket& data) {
  return {data.addRedPacket - ConstValue::RedPacket, data.addGoldIngot - ConstValue::Gold};
}

}  // namespace

ADReward::ADReward() {
  NetManager& net = NetManager::Instance();
  net.AddListener<Message>(Protocol::BUBBLE_RED, {this, &ADReward::OnReceiveBubbleReward});
  net.AddListener<Message>(Protocol::BOTTOM_RED, {this, &ADReward::OnReceiveBottomReward});
  net.AddListener<Message>(Protocol::FRUIT_SLICE, {this, &ADReward::OnReceiveFruitReward});
  net.AddListener<Message>(Protocol::OTHER_RED, {this, &ADReward::OnReceiveOtherReward});
}

void ADReward::OnReceiveBubbleReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  Internal_ShowGain(IRewardPanel::RewardPanelName, gain.redPacket, gain.gold);
  Internal_RefreshBubbles(message.data.qiPaoCount);
  DataManager::Instance().SaveData();
}

void ADReward::OnReceiveBottomReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  Internal_ShowGain(IRewardPanel::RedPacketRewardPanelName, gain.redPacket, 0);
  DataManager::Instance().SaveData();
}

void ADReward::OnReceiveFruitReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  RewardSeams::GetRedPacketTaskProgress(gain.redPacket);
  EventCenter::Instance().TriggerEvent(EventType::CurrencyIncrement, ConstValue::RedPacket,
                                       ConstValue::Gold);
  DataManager::Instance().SaveData();
}

void ADReward::OnReceiveOtherReward(Protocol, Message message) {
  const Gain gain = Internal_Apply(message.data);
  Internal_ShowGain(IRewardPanel::RewardPanelName, gain.redPacket, gain.gold);
  DataManager::Instance().SaveData();
}

// A reply older than the newest applied shows no gain: the newer one's totals (and its gain,
// counted against the balances before both) already hold this reply's grant.
ADReward::Gain ADReward::Internal_Apply(const NetProtocol::S2C_RedPacket& data) {
  const Gain gain = GainOf(data);
  return UpdateLocalData(data) ? gain : Gain{0, 0};
}

// Without a count the bubbles stay as they are: reading it as 0 would hide them all.
void ADReward::Internal_RefreshBubbles(std::optional<int32_t> count) {
  if (!count) {
    engine::Log::Warning("ADReward: bubble reply without \"qiPaoCount\"; the bubbles stay");
    return;
  }
  EventCenter::Instance().TriggerEvent(EventType::RefreshBubbleRedPacket, *count);
}

bool ADReward::UpdateLocalData(const NetProtocol::S2C_RedPacket& data) {
  // The counters learn of the gain when its panel is claimed (the icons fly to them then).
  return Wallet::Apply({data.addRedPacket, data.addGoldIngot, data.savePotRed, data.savePotGold},
                       NetManager::Instance().ReplyOrder(), Wallet::Counters::Keep);
}

void ADReward::Internal_ShowGain(const char* panel, int64_t redPacket, int64_t gold) {
  auto* reward =
      dynamic_cast<IRewardPanel*>(UIManager::Instance().OpenPanel(panel, UILayer::Layer_Panel_4));
  if (reward) {
    reward->ShowGain(redPacket, gold);
  } else {
    engine::Log::Error("ADReward: {} could not be shown; the balances are updated all the same",
                       panel);
  }
}
