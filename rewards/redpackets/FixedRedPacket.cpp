#include "rewards/redpackets/FixedRedPacket.h"

#include <cstdio>

#include "core/TimeUtils.h"
#include "data/DataManager.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

namespace {

void SetShown(const engine::Ref<engine::Text>& label, bool shown) {
  if (engine::Text* text = label.Get()) text->Owner().SetActive(shown);
}

int64_t& SavedEndTime() {
  return DataManager::Instance().PlayerData().FixedRedPacketTime;
}

}  // namespace

const engine::json::FieldList<FixedRedPacket>& FixedRedPacket::Fields() {
  static const auto fields = engine::json::FieldList<FixedRedPacket>()
                                 .Add("m_Button", &FixedRedPacket::m_Button)
                                 .Add("m_TitleLabel", &FixedRedPacket::m_TitleLabel)
                                 .Add("m_TimeLabel", &FixedRedPacket::m_TimeLabel);
  return fields;
}

// The button is wired whatever the saved countdown: a packet restored mid-countdown must be
// tappable once it is over.
FixedRedPacket& FixedRedPacket::Init() {
  ResetTime();
  const int64_t end = SavedEndTime();
  const int64_t now = TimeUtils::NowMilliseconds();
  if (end != -1 && now < end) {
    // What is left below the hour; an end hours ahead (a clock set back) keeps only that, so
    // the countdown never shows more than an hour.
    constexpr int64_t hour = 60 * 60 * 1000;
    m_RemainingTime = (end - now) % hour;
  } else {
    m_RemainingTime = 0;  // never set or already over: the next frame ends the countdown
  }
  Internal_ShowTime();
  return RedPacketBase::Init();
}

void FixedRedPacket::ResetTime() {
  m_CanGet = false;
  m_RemainingTime = kCountdownMilliseconds;
  m_LastTime = TimeUtils::NowMilliseconds();
  SetShown(m_TimeLabel, true);
  SetShown(m_TitleLabel, false);
  Internal_ShowTime();
}

FixedRedPacket& FixedRedPacket::OnUpdate() {
  if (m_CanGet) return *this;
  const int64_t now = TimeUtils::NowMilliseconds();
  const int64_t elapsed = now - m_LastTime;
  m_LastTime = now;
  if (m_RemainingTime - elapsed < 0)
    OnTimeOver();
  else
    m_RemainingTime -= elapsed;
  UpdateLocalTime();
  Internal_ShowTime();
  return *this;
}

void FixedRedPacket::UpdateLocalTime() {
  SavedEndTime() = m_LastTime + m_RemainingTime;
}

// Nothing is left: the saved end is now, so a restart finds the packet due, however long
// the gap before this frame was.
void FixedRedPacket::OnTimeOver() {
  m_CanGet = true;
  m_RemainingTime = 0;
  SetShown(m_TimeLabel, false);
  SetShown(m_TitleLabel, true);
}

// "00:mm:ss": the hour field is always "00" (the countdown is never an hour long).
void FixedRedPacket::Internal_ShowTime() {
  engine::Text* label = m_TimeLabel.Get();
  if (!label) return;
  const int64_t seconds = m_RemainingTime / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "00:%02d:%02d", static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  if (label->text != text) label->text = text;
}
