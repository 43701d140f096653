/*
 * Shows one of two results in the same pop-up, an offer or a defeat, and ends each showing once.
 * Both entry points go through Internal_Show, which switches the parts and arms m_Showing; either
 * button then reaches Internal_End, which disarms it and closes the panel. An offer reports the
 * button through m_OnEnd, while a defeat leaves that empty and relies on onClose.
 */
#include "screens/InterimResultPanel.h"

#include <fmt/format.h>

#include <utility>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UIExtension.h"

const engine::json::FieldList<InterimResultPanel>& InterimResultPanel::Fields() {
  using P = InterimResultPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_TitleLabel", &P::m_TitleLabel)
                                 .Add("m_MessageLabel", &P::m_MessageLabel)
                                 .Add("m_Picture", &P::m_Picture)
                                 .Add("m_Rewards", &P::m_Rewards)
                                 .Add("m_RedPacketLabel", &P::m_RedPacketLabel)
                                 .Add("m_GoldLabel", &P::m_GoldLabel)
                                 .Add("m_OpenButton", &P::m_OpenButton)
                                 .Add("m_OpenLabel", &P::m_OpenLabel)
                                 .Add("m_CloseButton", &P::m_CloseButton);
  return fields;
}

void InterimResultPanel::AddListener() {
  if (engine::Button* open = m_OpenButton.Get())
    UIExtension::AddListener(*open, EventAction<>([this] { Internal_End(true); }));
  if (engine::Button* close = m_CloseButton.Get())
    UIExtension::AddListener(*close, EventAction<>([this] { Internal_End(false); }));
}

void InterimResultPanel::ShowOffer(std::string_view title, bool closable, EventAction<bool> onEnd) {
  onClose = {};
  m_OnEnd = std::move(onEnd);
  Internal_Show(title, "恭喜过关！打开红包领取奖励", "开红包", true, closable);
}

void InterimResultPanel::ShowReward(int64_t redPacket, int64_t gold) {
  // Drops the callback of an offer that was never ended, so this defeat cannot run it. onClose is
  // left for the caller to set.
  m_OnEnd = {};
  if (engine::Text* label = m_RedPacketLabel.Get()) label->text = fmt::format("×{}", redPacket);
  if (engine::Text* label = m_GoldLabel.Get()) label->text = fmt::format("×{}", gold);
  Internal_Show("挑战失败", "切到炸弹了！本关收获", "再来一局", false, true);
}

void InterimResultPanel::Internal_Show(std::string_view title, std::string_view message,
                                       std::string_view open, bool offer, bool closable) {
  if (engine::Text* label = m_TitleLabel.Get()) label->text = title;
  if (engine::Text* label = m_MessageLabel.Get()) label->text = message;
  if (engine::Text* label = m_OpenLabel.Get()) label->text = open;
  // Set both ways on each showing, as the last one may have hidden the part: an offer that is not
  // closable hides the close button, and the next defeat needs it back.
  if (engine::Button* close = m_CloseButton.Get()) close->Owner().SetActive(closable);
  if (engine::Image* picture = m_Picture.Get()) picture->Owner().SetActive(offer);
  if (engine::RectTransform* rewards = m_Rewards.Get()) rewards->Owner().SetActive(!offer);
  m_Showing = true;
}

void InterimResultPanel::Internal_End(bool pressed) {
  // The buttons stay live while the panel animates out: a second tap must not end the
  // result twice (a defeat's onClose would start two games).
  if (!std::exchange(m_Showing, false)) return;
  // Taken first: the end may open this panel again with a new offer.
  EventAction<bool> onEnd = std::exchange(m_OnEnd, {});
  // Closing comes before the callback, or it would shut the new offer that the callback may have
  // just opened.
  Close();
  onEnd.Invoke(pressed);
}
