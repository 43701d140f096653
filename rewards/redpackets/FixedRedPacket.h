#pragma once
// The lucky red packet: it counts five minutes down on the wall clock (time in the background
// counts) and can then be opened for a rewarded-video red packet. The end of the countdown is
// kept in PlayerData.FixedRedPacketTime, rewritten every frame, so a restart resumes it.
// Template fields: "m_Button", "m_TitleLabel" (shown when it can be taken), "m_TimeLabel"
// (the countdown, "00:mm:ss").
#include <cstdint>

#include "engine/ui/Text.h"
#include "rewards/redpackets/RedPacketBase.h"

namespace engine::json {
template <class>
class FieldList;
}

class FixedRedPacket : public RedPacketBase<FixedRedPacket> {
 public:
  static constexpr int64_t kCountdownMilliseconds = 5 * 60 * 1000;

  static const engine::json::FieldList<FixedRedPacket>& Fields();

  FixedRedPacket& Init() override;
  FixedRedPacket& OnUpdate() override;
  // A new five-minute countdown from now.
  void ResetTime();
  // Saves when the countdown ends: a restart picks it up from there.
  void UpdateLocalTime();
  void OnTimeOver();

  bool CanGet() const { return m_CanGet; }
  int64_t RemainingMilliseconds() const { return m_RemainingTime; }

 private:
  void Internal_ShowTime();

  engine::Ref<engine::Text> m_TitleLabel;
  engine::Ref<engine::Text> m_TimeLabel;
  int64_t m_RemainingTime = 0;  // ms left
  int64_t m_LastTime = 0;       // ms since 1970 UTC: when the countdown was last advanced
  bool m_CanGet = false;
};
