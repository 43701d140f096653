#pragma once
// The red-packet envelope's showing: it drops from just above the panel to its resting height
// and rises back out. Input is off while it moves; the close button and the effect appear
// once it rests. One object per panel and kind, made on the panel's first use of that kind
// (the start height is measured then) and owned by the panel.
#include <memory>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "ui/IPanelTweenable.h"
#include "ui/IRedPacketPanel.h"

// Which red-packet tween a request asks for.
enum class RedPacketTweenType {
  Default = 0,                 // RedPacketPanelTween
  HideClose = 1,               // RawRecruitRedPacketTween: the envelope can only be opened
  NoneCloseTween = 2,          // NoneCloseTween: hidden at once, no slide-out
  DelayShowClose = 3,          // DelayShowClose: close button 3 s after the envelope rests
  DelayAndNoneCloseTween = 4,  // DelayAndNoneCloseTween: both of the last two
};

class RedPacketPanelTween : public IPanelTweenable<IRedPacketPanel> {
 public:
  static constexpr float kSlideSeconds = 0.5f;

  explicit RedPacketPanelTween(IRedPacketPanel& panel);
  // The slide dies with this object, so its completion never outlives it.
  ~RedPacketPanelTween() override;
  RedPacketPanelTween(const RedPacketPanelTween&) = delete;
  RedPacketPanelTween& operator=(const RedPacketPanelTween&) = delete;

  // The tween of that kind for the panel; any unknown kind gets the plain one.
  static std::unique_ptr<IPanelTweenable<IRedPacketPanel>> Make(RedPacketTweenType type,
                                                                IRedPacketPanel& panel);

  IRedPacketPanel& TargetPanel() override { return m_TargetPanel; }
  void CancelTween() override;
  // Does not stop a running slide: the red-packet manager cancels before every showing.
  void OpenTween() override;
  virtual void OnOpenComplete();
  void CloseTween() override;
  virtual void OnCloseComplete();

  float ScreenBound() const { return m_ScreenBound; }
  float FixedHeight() const { return m_FixedHeight; }

 protected:
  // Hidden in this frame, the envelope left where it is (the variants without a slide-out).
  void Internal_HideAtOnce();
  void Internal_SetCloseShown(bool shown);
  void Internal_SetEffect(bool playing);
  void Internal_SetRayCaster(bool on);
  // Interactable and blocking input, or neither.
  void Internal_SetGroupInput(bool on);
  engine::Tween Internal_Slide(float toY);

  IRedPacketPanel& m_TargetPanel;
  engine::Vec2 m_AnchorPosition{};
  // Anchored height at which the envelope is just outside the top of the panel.
  float m_ScreenBound = 0;
  // Anchored height at which the open envelope rests.
  float m_FixedHeight = 73;
  engine::Tween m_Tween;
};
