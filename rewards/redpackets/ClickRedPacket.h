#pragma once
// The tap-to-fill red packet at the bottom of the field: each tap adds one to the fill, which
// drains by one a second once it is left alone; five quick taps fill the bar, and a full bar
// asks the backend for the bottom red packet at once (no pop-up, no video). The game is not
// paused for it.
// Template fields: "m_Button", "m_Progress" (the bar; filled from the children when empty).
#include "rewards/redpackets/RedPacketBase.h"
#include "ui/UISlider.h"

namespace engine::json {
template <class>
class FieldList;
}

class ClickRedPacket : public RedPacketBase<ClickRedPacket> {
 public:
  static constexpr float kFollow = 0.6f;  // how far the bar moves towards the fill each frame
  // The drain waits this long after a tap. Draining from the first tap on, five taps could
  // only reach five if they all came in one frame (each gap drains what the taps add).
  static constexpr float kDrainDelay = 0.5f;

  static const engine::json::FieldList<ClickRedPacket>& Fields();

  void EditorInit() override;
  ClickRedPacket& Init() override;
  // Replaces the base: the fill, never onClick.
  void OnClick() override;
  ClickRedPacket& OnUpdate() override;
  void OnProgressFull();
  void UpdateProgress();
  void ReduceProgress();

  float CurrentValue() const { return m_CurrentValue; }

 private:
  engine::Ref<UISlider> m_Progress;
  float m_ClickValue = 1;
  float m_CurrentValue = 0;
  float m_TargetValue = 5;
  float m_SinceTap = kDrainDelay;  // seconds since the last tap
};
