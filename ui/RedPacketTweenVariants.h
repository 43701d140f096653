#pragma once
// The red-packet tweens that differ from the plain one in when the close button shows and
// whether the envelope slides out.
#include "ui/RedPacketPanelTween.h"

// The newcomer envelope: never closable while open, it can only be opened.
class RawRecruitRedPacketTween : public RedPacketPanelTween {
 public:
  using RedPacketPanelTween::RedPacketPanelTween;
  void OnOpenComplete() override;
};

// Hidden in the frame it closes, without the slide-out.
class NoneCloseTween : public RedPacketPanelTween {
 public:
  using RedPacketPanelTween::RedPacketPanelTween;
  void CloseTween() override { Internal_HideAtOnce(); }
};

// The close button shows 3 s after the envelope has come to rest; cancelling the tween
// before that keeps it hidden.
class DelayShowClose : public RedPacketPanelTween {
 public:
  static constexpr float kCloseDelaySeconds = 3;

  using RedPacketPanelTween::RedPacketPanelTween;
  ~DelayShowClose() override;
  void OnOpenComplete() override;
  void CancelTween() override;

 protected:
  int m_TimeID = 0;

 private:
  void Internal_CancelTimer();
};

// Late close button and no slide-out.
class DelayAndNoneCloseTween : public DelayShowClose {
 public:
  using DelayShowClose::DelayShowClose;
  void CloseTween() override { Internal_HideAtOnce(); }
};
