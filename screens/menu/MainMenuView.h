#pragma once
// The main menu's on-screen parts, all set on the page's template, and the redraws of the
// player's counters, the level title and progress, the avatar and the "+{0}" label of the red
// packets sliced in the running level. A plain record the page owns, not a component.
//
// Counters show the balances as plain decimal integers (1/10000 yuan for red packets). A
// count-up goes through double precision and ends on the exact 64-bit value.
#include <cstdint>

#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ImageTime.h"
#include "ui/UISlider.h"

namespace engine::json {
template <class>
class FieldList;
}

class MainMenuView {
 public:
  static constexpr double kCountSeconds = 1;  // a counter's count-up

  engine::Ref<engine::Button> m_UserHead;  // its image shows the downloaded avatar
  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<engine::Text> m_RedPacketTempLabel;  // "+{0}" sliced in the running level
  engine::Ref<engine::RectTransform> m_RedPacketRect;
  engine::Ref<engine::Button> m_RedPacketWithdrawButton;
  engine::Ref<engine::Text> m_GoldLabel;
  engine::Ref<engine::RectTransform> m_GoldRect;
  engine::Ref<engine::Button> m_GoldRecycleButton;
  engine::Ref<engine::ParticleSystem> m_RedPacketEffect;  // played by the flying rewards
  engine::Ref<engine::ParticleSystem> m_GoldEffect;
  engine::Ref<engine::Text> m_LevelLabel;
  engine::Ref<UISlider> m_Progress;
  engine::Ref<engine::Text> m_ProgressLabel;
  engine::Ref<engine::Button> m_RewardButton;  // the level red packets put aside
  engine::Ref<ImageTime> m_CountDown;
  engine::Ref<engine::Text> m_StartLabel;
  engine::Ref<engine::ParticleSystem> m_StartTipEffect;
  engine::Ref<engine::Canvas> m_StartTipCanvas;
  engine::Ref<engine::RectTransform> m_StartTipRect;  // the level banner
  engine::Ref<engine::Button> m_StartButton;          // hidden at all times
  engine::Ref<engine::Button> m_GiftBagButton;
  engine::Ref<engine::Button> m_TurntableButton;
  engine::Ref<engine::Button> m_RedPacketButton;  // driven by the on-screen red packets
  engine::Ref<engine::Text> m_RedPacketTimeLabel;
  engine::Ref<engine::Button> m_SavingPotButton;
  engine::Ref<engine::Text> m_SavingPotValueLabel;
  engine::Ref<engine::Button> m_FixedRedPacketButton;  // driven by the on-screen red packets
  engine::Ref<UISlider> m_FixecRedPacketProgress;
  // The three running count-ups (stale handles when none runs); not on the template.
  engine::Tween m_RedPacketTween;
  engine::Tween m_GoldTween;
  engine::Tween m_SavingPotTween;

  static const engine::json::FieldList<MainMenuView>& Fields();

  void RefreshView();
  // Level title, progress text and bar; then RefreshLevelRedPacket.
  void RefreshLevelView();
  // Downloads the avatar when its address is set; nothing changes when that fails.
  void UpdateUserHead();
  // Stops the count-ups and shows these balances (and the saving pot's gold) at once.
  void RefreshCurrency(int64_t redpacket, int64_t gold);
  // Counts each counter from what it shows up to its new value over kCountSeconds.
  void CurrencyIncrement(int64_t redPacket, int64_t gold);
  // "+{0}" with the level's sliced red packets, shown only while there are some.
  void RefreshTempRedPacket();
  void KillTween();
};
