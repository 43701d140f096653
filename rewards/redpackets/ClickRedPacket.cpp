/*
 * Turns taps into a fill level that drains when left alone. m_CurrentValue is the real fill and
 * decides when the reward is requested; the slider merely trails it, so a full bar may never be
 * seen. OnUpdate drains first, then moves the slider.
 */
#include "rewards/redpackets/ClickRedPacket.h"

#include <algorithm>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"

const engine::json::FieldList<ClickRedPacket>& ClickRedPacket::Fields() {
  static const auto fields = engine::json::FieldList<ClickRedPacket>()
                                 .Add("m_Button", &ClickRedPacket::m_Button)
                                 .Add("m_Progress", &ClickRedPacket::m_Progress);
  return fields;
}

void ClickRedPacket::EditorInit() {
  RedPacketBase::EditorInit();
  if (!m_Progress.Get()) m_Progress = Owner().GetComponentInChildren<UISlider>(true);
}

ClickRedPacket& ClickRedPacket::Init() {
  m_TargetValue = 5;
  m_ClickValue = 1;
  m_CurrentValue = 0;
  if (UISlider* bar = m_Progress.Get()) bar->SetValue(0);
  return RedPacketBase::Init();
}

void ClickRedPacket::OnClick() {
  // Restarts the wait before draining.
  m_SinceTap = 0;
  m_CurrentValue += m_ClickValue;
  if (m_CurrentValue >= m_TargetValue) OnProgressFull();
}

// A refusal from the backend shows its tip (the net manager's error path); the bar has
// emptied already and nothing else changes.
void ClickRedPacket::OnProgressFull() {
  m_CurrentValue = 0;
  if (UISlider* bar = m_Progress.Get()) bar->SetValue(0);
  RedPacketManagerExtension::TriggerBottomRedPacket(RedPacketManager::Instance());
}

ClickRedPacket& ClickRedPacket::OnUpdate() {
  ReduceProgress();
  UpdateProgress();
  return *this;
}

void ClickRedPacket::ReduceProgress() {
  const float dt = engine::Time::DeltaTime();
  // Only the part of the frame beyond the delay drains. With 0.4 s since the tap and a 0.2 s
  // frame, 0.6 - 0.5 = 0.1 is lost; once past the delay, the whole frame counts.
  const float drain = std::max(0.0f, m_SinceTap + dt - std::max(m_SinceTap, kDrainDelay));
  m_SinceTap += dt;
  m_CurrentValue = std::max(0.0f, m_CurrentValue - drain);
}

void ClickRedPacket::UpdateProgress() {
  UISlider* bar = m_Progress.Get();
  if (!bar) return;
  const float value = bar->Value();
  // With a fill of 2 out of 5, a bar at 0 moves to 0.24, then to 0.336, closing in on 0.4.
  bar->SetValue(value + (m_CurrentValue / m_TargetValue - value) * kFollow);
}
