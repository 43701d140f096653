#pragma once
// The tap-to-fill red packet at the bottom of the field: each tap adds one to the fill, which
// drains by one a second; five taps that come faster than the drain fill the bar, and a full
// bar asks the backend for the bottom red packet at once (no pop-up, no video). The game is
// not paused for it.
// Template fields: "m_Button", "m_Progress" (the bar; filled from the children when empty).
#include "rewards/RedPacketBase.h"
#include "ui/UISlider.h"

namespace engine::json {
template <class>
class FieldList;
}

class ClickRedPacket : public RedPacketBase<ClickRedPacket> {
 public:
  static constexpr float kFollow = 0.6f;  // how far the bar moves towards the fill each frame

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
};
