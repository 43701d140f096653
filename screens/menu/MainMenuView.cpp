#include "screens/menu/MainMenuView.h"

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "core/CommonExtensions.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/LevelManager.h"
#include "screens/menu/UserHead.h"

const engine::json::FieldList<MainMenuView>& MainMenuView::Fields() {
  using V = MainMenuView;
  static const auto fields = engine::json::FieldList<V>()
                                 .Add("m_UserHead", &V::m_UserHead)
                                 .Add("m_RedPacketLabel", &V::m_RedPacketLabel)
                                 .Add("m_RedPacketTempLabel", &V::m_RedPacketTempLabel)
                                 .Add("m_RedPacketRect", &V::m_RedPacketRect)
                                 .Add("m_RedPacketWithdrawButton", &V::m_RedPacketWithdrawButton)
                                 .Add("m_GoldLabel", &V::m_GoldLabel)
                                 .Add("m_GoldRect", &V::m_GoldRect)
                                 .Add("m_GoldRecycleButton", &V::m_GoldRecycleButton)
                                 .Add("m_RedPacketEffect", &V::m_RedPacketEffect)
                                 .Add("m_GoldEffect", &V::m_GoldEffect)
                                 .Add("m_LevelLabel", &V::m_LevelLabel)
                                 .Add("m_Progress", &V::m_Progress)
                                 .Add("m_ProgressLabel", &V::m_ProgressLabel)
                                 .Add("m_RewardButton", &V::m_RewardButton)
                                 .Add("m_CountDown", &V::m_CountDown)
                                 .Add("m_StartLabel", &V::m_StartLabel)
                                 .Add("m_StartTipEffect", &V::m_StartTipEffect)
                                 .Add("m_StartTipCanvas", &V::m_StartTipCanvas)
                                 .Add("m_StartTipRect", &V::m_StartTipRect)
                                 .Add("m_StartButton", &V::m_StartButton)
                                 .Add("m_GiftBagButton", &V::m_GiftBagButton)
                                 .Add("m_TurntableButton", &V::m_TurntableButton)
                                 .Add("m_RedPacketButton", &V::m_RedPacketButton)
                                 .Add("m_RedPacketTimeLabel", &V::m_RedPacketTimeLabel)
                                 .Add("m_SavingPotButton", &V::m_SavingPotButton)
                                 .Add("m_SavingPotValueLabel", &V::m_SavingPotValueLabel)
                                 .Add("m_FixedRedPacketButton", &V::m_FixedRedPacketButton)
                                 .Add("m_FixecRedPacketProgress", &V::m_FixecRedPacketProgress);
  return fields;
}

void MainMenuView::RefreshView() {
  RefreshLevelView();
  UpdateUserHead();
  RefreshCurrency(ConstValue::RedPacket, ConstValue::Gold);
  RefreshTempRedPacket();
}

namespace {

// Formatted on the stack and copied into the label's own text: a text that keeps its length
// (the progress after each cut) is set without allocating, and an unchanged one is left alone.
template <class... T>
void SetLabelText(engine::Text& label, fmt::format_string<T...> format, T&&... args) {
  fmt::memory_buffer out;
  fmt::format_to(std::back_inserter(out), format, std::forward<T>(args)...);
  const std::string_view text(out.data(), out.size());
  if (label.text != text) label.text.assign(text);
}

}  // namespace

void MainMenuView::RefreshLevelView() {
  LevelData& level = LevelManager::Instance().CurrentLevel();
  const float percent = level.Percent();
  if (engine::Text* label = m_LevelLabel.Get()) {
    // A table without rows leaves the title as it was (the level manager has said why).
    if (const LevelConfig* config = level.Config())
      SetLabelText(*label, "第 <color=#FEE400>{}</color> 关", config->Level);
  }
  if (engine::Text* label = m_ProgressLabel.Get())
    SetLabelText(*label, "关卡进度：{:.2f}%", percent);
  if (UISlider* bar = m_Progress.Get()) bar->SetValue(percent * 0.01f);
  EventCenter::Instance().TriggerEvent(EventType::RefreshLevelRedPacket);
}

void MainMenuView::UpdateUserHead() {
  engine::Button* head = m_UserHead.Get();
  UserHead::Download(head ? head->GetComponent<engine::Image>() : nullptr);
}

void MainMenuView::RefreshCurrency(int64_t redpacket, int64_t gold) {
  KillTween();
  if (engine::Text* label = m_GoldLabel.Get()) label->text = std::to_string(gold);
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = std::to_string(redpacket);
  if (engine::Text* label = m_SavingPotValueLabel.Get())
    label->text = std::to_string(ConstValue::SavingPot_Gold);
}

void MainMenuView::CurrencyIncrement(int64_t redPacket, int64_t gold) {
  KillTween();
  m_RedPacketTween = CommonExtensions::DoFloat(m_RedPacketLabel.Get(), redPacket, kCountSeconds);
  m_GoldTween = CommonExtensions::DoFloat(m_GoldLabel.Get(), gold, kCountSeconds);
  m_SavingPotTween = CommonExtensions::DoFloat(m_SavingPotValueLabel.Get(),
                                               ConstValue::SavingPot_Gold, kCountSeconds);
}

void MainMenuView::RefreshTempRedPacket() {
  engine::Text* label = m_RedPacketTempLabel.Get();
  if (!label) return;
  const int32_t count = ConstValue::FruitRedPacketCount;
  label->Owner().SetActive(count > 0);
  if (count > 0) label->text = fmt::format("+{}", count);
}

void MainMenuView::KillTween() {
  m_RedPacketTween.Kill(false);
  m_GoldTween.Kill(false);
  m_SavingPotTween.Kill(false);
}
