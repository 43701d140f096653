#pragma once
// The lucky turntable: one spin per spin left today (20 a day, PlayerData.TruntableCount).
// A spin turns the pointer twenty full turns plus its sector's angle over 3 s; only a spin that
// completes uses a spin, counts for the raffle task and offers its sector's red packet. Closing
// the panel mid-spin cancels the spin.
//
// Template ("Prefabs/UIPrefabs/TurntablePanel"): CustomPanel's fields, "m_PointerRect",
// "m_StartButton", "m_TruntableCountLabel". The wheel's art puts sector i at -60·i degrees from
// the pointer's rest, clockwise, in the order of the prizes below.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/CustomPanel.h"

class TurntablePanel : public CustomPanel {
 public:
  static constexpr int RotateSpeed = 7200;  // degrees on top of every spin: twenty turns
  static constexpr float kSpinSeconds = 3;
  static constexpr const char* TurntableAD = "转盘视频";  // the prize's video position
  static constexpr const char* Tip_NoSpins = "转盘次数不够了哦，请明天再来叭！";

  static const engine::json::FieldList<TurntablePanel>& Fields();

  float PanelDuration() const override { return 0.3f; }
  void AddListener() override;
  void OnOpen() override;
  void OnClose() override;
  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }

  void RefreshCount();
  void StartTurntable();
  void StopTurntable();
  void ResetPointer();
  void OnWinPrize(int rewardIndex);

  bool Spinning() const { return m_Tween.IsActive(); }
  engine::RectTransform* PointerRect() const { return m_PointerRect.Get(); }
  engine::Button* StartButton() const { return m_StartButton.Get(); }
  const std::vector<std::string>& RewardList() const { return m_RewardList; }

 protected:
  void OnInit() override;

 private:
  engine::Ref<engine::RectTransform> m_PointerRect;
  engine::Ref<engine::Button> m_StartButton;
  engine::Ref<engine::Text> m_TruntableCountLabel;
  engine::Tween m_Tween;
  float m_AngleThreshold = 0;
  std::vector<std::string> m_RewardList;
};
