#pragma once
// The toolkit's sample page: every widget on one festive panel, with buttons that fly rewards
// to the counters, show tips and replay the panel's animations. It replays a tip and a reward
// flight every few seconds by itself, so the page can be watched without touching it.
// Template fields: CustomPanel's, "m_ClaimButton", "m_TipButton", "m_ReplayButton",
// "m_RedPacketRect", "m_GoldRect", "m_RedPacketLabel", "m_GoldLabel", "m_DayToggles",
// "m_Progress", "m_ProgressLabel", "m_Volume", "m_Minutes", "m_Seconds".
#include <cstdint>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/CustomPanel.h"
#include "ui/CustomToggle.h"
#include "ui/ImageTime.h"
#include "ui/UISlider.h"

class GalleryPanel : public CustomPanel {
 public:
  static constexpr float kDemoSeconds = 6;
  // The first demo waits for the opening animation, so icons start from the laid-out button.
  static constexpr float kFirstDemoSeconds = 0.4f;
  static constexpr float kReopenSeconds = 1.2f;

  // Replays the tip and the reward flight every kDemoSeconds while open.
  bool AutoDemo = true;

  static const engine::json::FieldList<GalleryPanel>& Fields();

  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }
  void OnUpdate() override;
  // A tip, and red packets and gold flying from the claim button to their counters.
  void PlayDemo();

 protected:
  void OnInit() override;
  void AddListener() override;
  void OnOpen() override;
  void OnClose() override;

 private:
  void Internal_SelectDay(size_t day, bool selected);
  void Internal_SetProgress(float value);
  void Internal_ShowBalances();
  void Internal_Tick();

  engine::Ref<engine::Button> m_ClaimButton;
  engine::Ref<engine::Button> m_TipButton;
  engine::Ref<engine::Button> m_ReplayButton;
  engine::Ref<engine::RectTransform> m_RedPacketRect;
  engine::Ref<engine::RectTransform> m_GoldRect;
  engine::Ref<engine::Text> m_RedPacketLabel;
  engine::Ref<engine::Text> m_GoldLabel;
  std::vector<engine::Ref<CustomToggle>> m_DayToggles;
  engine::Ref<UISlider> m_Progress;
  engine::Ref<engine::Text> m_ProgressLabel;
  engine::Ref<engine::Slider> m_Volume;
  engine::Ref<ImageTime> m_Minutes;
  engine::Ref<ImageTime> m_Seconds;

  int64_t m_RedPacket = 128880;  // 1/10000 yuan
  int64_t m_Gold = 3260;
  float m_DemoTimer = 0;
  float m_ClockTimer = 0;
  int m_SecondsLeft = 59;
};
