/*
 * Runs a self-playing demonstration page that wires buttons, day toggles and a volume slider to
 * their reactions and drives two timers from the per-frame update. One timer starts the reward
 * demo, which flies icons through UIFloating and raises the balances; the other steps the seconds
 * display. Replay closes the panel, and closing schedules the next opening, so the page loops.
 * Balances and timers live in the panel's fields, from which the labels are rewritten.
 */
#include "ui/GalleryPanel.h"

#include <fmt/format.h>

#include "content/AtlasManager.h"
#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"
#include "ui/UIExtension.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UITip.h"

namespace {

// Zero-based index into m_DayToggles, so 3 locks the fourth toggle.
constexpr int kLockedDay = 3;
constexpr int kRedPacketIcons = 8;
constexpr int kGoldIcons = 5;
constexpr int64_t kRedPacketGain = 8800;  // ¥0.88 per claim
constexpr int64_t kGoldGain = 120;

}  // namespace

const engine::json::FieldList<GalleryPanel>& GalleryPanel::Fields() {
  static const auto fields = engine::json::FieldList<GalleryPanel>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_ClaimButton", &GalleryPanel::m_ClaimButton)
                                 .Add("m_TipButton", &GalleryPanel::m_TipButton)
                                 .Add("m_ReplayButton", &GalleryPanel::m_ReplayButton)
                                 .Add("m_RedPacketRect", &GalleryPanel::m_RedPacketRect)
                                 .Add("m_GoldRect", &GalleryPanel::m_GoldRect)
                                 .Add("m_RedPacketLabel", &GalleryPanel::m_RedPacketLabel)
                                 .Add("m_GoldLabel", &GalleryPanel::m_GoldLabel)
                                 .Add("m_DayToggles", &GalleryPanel::m_DayToggles)
                                 .Add("m_Progress", &GalleryPanel::m_Progress)
                                 .Add("m_ProgressLabel", &GalleryPanel::m_ProgressLabel)
                                 .Add("m_Volume", &GalleryPanel::m_Volume)
                                 .Add("m_Minutes", &GalleryPanel::m_Minutes)
                                 .Add("m_Seconds", &GalleryPanel::m_Seconds);
  return fields;
}

void GalleryPanel::OnInit() {
  for (size_t day = 0; day < m_DayToggles.size(); ++day)
    if (CustomToggle* toggle = m_DayToggles[day].Get()) {
      toggle->SetSelected(day == 0);
      // Locking comes after SetSelected so that the grey unselected look is the last one applied.
      if (int(day) == kLockedDay) toggle->SetLock(true);
    }
  if (m_Minutes) m_Minutes->Convert(12);
  // Without a volume slider the bar starts at 65%.
  Internal_SetProgress(m_Volume ? m_Volume->Value() : 0.65f);
  Internal_ShowBalances();
}

void GalleryPanel::AddListener() {
  if (engine::Button* claim = m_ClaimButton.Get())
    UIExtension::AddListener(*claim, {this, &GalleryPanel::PlayDemo});
  if (engine::Button* tip = m_TipButton.Get())
    UIExtension::AddListener(
        *tip, [] { UITip::Tip("已为您<color=#FFE066>签到成功</color>，明天再来哦！"); });
  if (engine::Button* replay = m_ReplayButton.Get())
    UIExtension::AddListener(*replay, EventAction<>(this, [this] { Close(); }));
  for (size_t day = 0; day < m_DayToggles.size(); ++day) {
    engine::Toggle* toggle = m_DayToggles[day] ? m_DayToggles[day]->Toggle() : nullptr;
    if (toggle)
      UIExtension::AddListener(
          *toggle, EventAction<bool>(this, [this, day](bool on) { Internal_SelectDay(day, on); }));
  }
  // Attached straight to the slider's own event, so dragging does not play the click sound that
  // UIExtension::AddListener adds to buttons and toggles.
  if (engine::Slider* volume = m_Volume.Get())
    volume->onValueChanged.AddListener(
        EventAction<float>(this, &GalleryPanel::Internal_SetProgress));
}

void GalleryPanel::OnOpen() {
  // Starts the timer at 6 - 0.4 = 5.6, so OnUpdate reaches kDemoSeconds 0.4 s after opening.
  m_DemoTimer = kDemoSeconds - kFirstDemoSeconds;
}

void GalleryPanel::OnClose() {
  // The sample page comes back by itself, so its opening plays again.
  Utils::Delay(this, kReopenSeconds,
               [] { UIManager::Instance().OpenPanel<GalleryPanel>(UILayer::Layer_Page_1); });
}

void GalleryPanel::OnUpdate() {
  const float dt = engine::Time::UnscaledDeltaTime();
  m_DemoTimer += dt;
  if (AutoDemo && m_DemoTimer >= kDemoSeconds) {
    m_DemoTimer = 0;
    PlayDemo();
  }
  m_ClockTimer += dt;
  if (m_ClockTimer >= 1) {
    // Subtracting keeps the fraction: at 1.02 the next tick is due 0.98 s later. A long frame is
    // caught up one tick per frame.
    m_ClockTimer -= 1;
    Internal_Tick();
  }
}

void GalleryPanel::PlayDemo() {
  UITip::Tip("恭喜获得<color=#FFE066>现金红包</color>，已存入您的钱包");
  engine::Button* claim = m_ClaimButton.Get();
  // The icons start from the claim button; without it only the tip shows and the balances stay
  // unchanged.
  if (!claim) return;
  AtlasManager& atlas = AtlasManager::Instance();
  if (m_RedPacketRect)
    UIFloating::Instance().Floating(
        claim->GetTransform(), m_RedPacketRect->GetTransform(), kRedPacketIcons,
        atlas.LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "RedPacket"));
  if (m_GoldRect)
    UIFloating::Instance().Floating(claim->GetTransform(), m_GoldRect->GetTransform(), kGoldIcons,
                                    atlas.LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "Gold"));
  m_RedPacket += kRedPacketGain;
  m_Gold += kGoldGain;
  Internal_ShowBalances();
}

void GalleryPanel::Internal_SelectDay(size_t day, bool selected) {
  if (CustomToggle* toggle = m_DayToggles[day].Get()) toggle->SetSelected(selected);
}

void GalleryPanel::Internal_SetProgress(float value) {
  if (UISlider* progress = m_Progress.Get()) progress->SetValue(value);
  // Adding 0.5 before truncating rounds to the nearest percent: 0.657 gives 66.2 and shows 66%.
  if (engine::Text* label = m_ProgressLabel.Get())
    label->text = fmt::format("{}%", int(value * 100 + 0.5f));
}

void GalleryPanel::Internal_ShowBalances() {
  // Whole yuan, then hundredths padded to two digits, with the rest dropped: 128880 gives 12 and
  // 8880 / 100 = 88, shown as 12.88.
  if (engine::Text* label = m_RedPacketLabel.Get())
    label->text = fmt::format("{}.{:02}", m_RedPacket / 10000, m_RedPacket % 10000 / 100);
  if (engine::Text* label = m_GoldLabel.Get()) label->text = fmt::format("{}", m_Gold);
}

void GalleryPanel::Internal_Tick() {
  // Runs from 59 down to 10 and then starts again at 59, never reaching one digit. Convert leaves
  // images past the number's digits as they were, so 9 after 10 would change the first image only
  // and read 90.
  m_SecondsLeft = m_SecondsLeft <= 10 ? 59 : m_SecondsLeft - 1;
  if (ImageTime* seconds = m_Seconds.Get()) seconds->Convert(m_SecondsLeft);
}
