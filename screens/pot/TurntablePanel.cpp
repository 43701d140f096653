/*
 * Runs the wheel: draws a sector, turns the pointer to it and hands out the prize when the turn
 * ends. StartTurntable checks the spins left and starts the tween; its completion calls
 * OnWinPrize, which takes the spin off and triggers the red packet. The tween handle doubles as
 * the spinning state, so it has to be cleared whenever a spin ends or is cancelled.
 */
#include "screens/pot/TurntablePanel.h"

#include <fmt/format.h>

#include "data/DataManager.h"
#include "engine/json/FieldList.h"
#include "engine/random/Random.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"
#include "net/SDKManager.h"
#include "rewards/redpackets/RedPacketManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "rewards/tasks/TaskManager.h"
#include "ui/UIExtension.h"
#include "ui/UITip.h"

const engine::json::FieldList<TurntablePanel>& TurntablePanel::Fields() {
  using P = TurntablePanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_PointerRect", &P::m_PointerRect)
                                 .Add("m_StartButton", &P::m_StartButton)
                                 .Add("m_TruntableCountLabel", &P::m_TruntableCountLabel);
  return fields;
}

void TurntablePanel::OnInit() {
  // The position in this list is the sector number, so the order must match the art. Six entries
  // give 360 / 6 = 60 degrees each.
  m_RewardList.insert(m_RewardList.end(),
                      {"大量红包", "大量红包", "少量红包", "大量红包", "中量红包", "中量红包"});
  // Whole degrees per sector, as the wheel's art is drawn.
  m_AngleThreshold = static_cast<float>(360 / static_cast<int>(m_RewardList.size()));
}

void TurntablePanel::AddListener() {
  if (engine::Button* button = m_StartButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, &TurntablePanel::StartTurntable));
}

void TurntablePanel::OnOpen() {
  RefreshCount();
  SDKManager::Instance().MobClickAgent("Xinyunzhuanpan1");
}

void TurntablePanel::OnClose() {
  StopTurntable();
}

void TurntablePanel::RefreshCount() {
  if (engine::Text* label = m_TruntableCountLabel.Get())
    label->text = fmt::format("剩余<color=#ff2a00>{}</color>次",
                              DataManager::Instance().PlayerData().TruntableCount);
}

void TurntablePanel::StartTurntable() {
  if (DataManager::Instance().PlayerData().TruntableCount <= 0) {
    UITip::Tip(Tip_NoSpins);
    return;
  }
  engine::RectTransform* pointer = m_PointerRect.Get();
  // A press during a spin is ignored; a second tween would turn the same pointer and bring a
  // second prize.
  if (Spinning() || !pointer) return;
  // The turn is added to the current rotation, so it has to start from rest. Left at sector 2
  // (-120), a draw of sector 3 would end at -300, which is sector 5.
  ResetPointer();
  const int rewardIndex = engine::Random::Range(0, static_cast<int>(m_RewardList.size()));
  // Sector 4 gives 60 * 4 + 7200 = 7440 degrees: twenty turns and 240 more. It is negated below to
  // turn clockwise.
  const float angle = m_AngleThreshold * static_cast<float>(rewardIndex) + RotateSpeed;
  m_Tween = engine::Tweens::LocalRotate(pointer->GetTransform(), {0, 0, -angle}, kSpinSeconds,
                                        engine::RotateMode::Add);
  // The index is captured by value, so the prize is the sector drawn at the start.
  m_Tween.OnComplete([this, rewardIndex] { OnWinPrize(rewardIndex); });
}

void TurntablePanel::OnWinPrize(int rewardIndex) {
  // Clears the handle so that Spinning() no longer reports this spin.
  m_Tween = {};
  --DataManager::Instance().PlayerData().TruntableCount;
  RefreshCount();
  TaskManager::Instance().IncreaseTaskProgress(TaskType::Raffle, 1);
  SDKManager::Instance().MobClickAgent("xinyunzhuanpan2");
  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), TurntableAD,
                                                   m_RewardList[static_cast<size_t>(rewardIndex)]);
}

void TurntablePanel::StopTurntable() {
  // Killed without completing, so OnWinPrize does not run and the spin is kept.
  m_Tween.Kill(false);
  m_Tween = {};
  ResetPointer();
}

void TurntablePanel::ResetPointer() {
  if (engine::RectTransform* pointer = m_PointerRect.Get())
    pointer->GetTransform().localRotation = {};
}
