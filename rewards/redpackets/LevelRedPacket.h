#pragma once
// The level red-packet button: holds the level red packets closed without opening after a
// passed level. While there are some it rocks (a 1.5 s punch, a 1 s pause) and its badge shows
// how many; a tap offers one of them again.
// Template fields: "m_Button", "m_CountLabel", "m_Badge" (shown while the count is above 0).
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rewards/redpackets/RedPacketBase.h"

namespace engine::json {
template <class>
class FieldList;
}

class LevelRedPacket : public RedPacketBase<LevelRedPacket> {
 public:
  static constexpr float kRockDegrees = 30;
  static constexpr float kRockSeconds = 1.5f;
  static constexpr float kPauseSeconds = 1;

  static const engine::json::FieldList<LevelRedPacket>& Fields();

  LevelRedPacket& Init() override;
  // Label, badge and rocking from the put-aside count.
  void RefreshRedPacketCount();
  void Rock();
  void CancelRock();
  bool IsRocking() const { return m_Tween.IsActive() || m_TimeID != 0; }

 private:
  void Internal_RockAgain();

  engine::Ref<engine::Text> m_CountLabel;
  engine::Ref<engine::RectTransform> m_Badge;
  engine::Tween m_Tween;
  int m_TimeID = 0;  // the pause between two rocks; 0 when none waits
};
