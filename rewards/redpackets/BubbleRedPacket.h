#pragma once
// A bubble that bobs 15 units up and down around its place and offers a rewarded-video red
// packet when tapped. A tapped bubble hides and comes back four minutes later; a bubble count
// of 0 from the backend hides them all.
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "rewards/redpackets/RedPacketBase.h"

namespace engine::json {
template <class>
class FieldList;
}

class BubbleRedPacket : public RedPacketBase<BubbleRedPacket> {
 public:
  static constexpr float kFloatHeight = 15;     // anchored units either side of its place
  static constexpr float kFloatSeconds = 1;     // one leg of the bob
  static constexpr float kReshowSeconds = 240;  // a tapped bubble comes back after this

  static const engine::json::FieldList<BubbleRedPacket>& Fields();

  BubbleRedPacket& Init() override;
  void OnClick() override;
  void Show();
  void Hide();
  void Floating(float from, float to, float duration);
  bool IsShown() const;

 private:
  engine::RectTransform* Internal_Rect() const;

  int m_TimeID = 0;
  float m_FloatFrom = 0;
  float m_FloatTo = 0;
  engine::Tween m_Tween;
};
