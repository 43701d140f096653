/*
 * Drives the red-packet envelope: its slide, title, button press and closing. The caller picks a
 * slide with ChangeTween and sets a title and a callback; OpenTween and CloseTween then pass to
 * the current slide, and a press runs the callback with the panel. The slides live in m_TweenMap,
 * while m_CurrentTween only points into it.
 */
#include "screens/rewards/RedPacketPanel.h"

#include <utility>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "game/GameManager.h"
#include "net/SDKManager.h"
#include "screens/rewards/PanelLayers.h"

const engine::json::FieldList<RedPacketPanel>& RedPacketPanel::Fields() {
  using P = RedPacketPanel;
  static const auto fields = engine::json::FieldList<P>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_TweenRect", &P::m_TweenRect)
                                 .Add("m_TitleLabel", &P::m_TitleLabel)
                                 .Add("m_OpenButton", &P::m_OpenButton)
                                 .Add("m_Effect", &P::m_Effect)
                                 .Add("m_BackCanvas", &P::m_BackCanvas)
                                 .Add("m_RayCaster", &P::m_RayCaster);
  return fields;
}

void RedPacketPanel::OnInit() {
  // Clearing destroys the slides and leaves m_CurrentTween dangling until ChangeTween, on the next
  // line, points it at a new one.
  m_TweenMap.clear();
  ChangeTween(RedPacketTweenType::Default);
  // Silent: the video the envelope opens is what the player hears next.
  if (engine::Button* open = m_OpenButton.Get())
    open->onClick.AddListener(EventAction<>(this, &RedPacketPanel::OnRedPacketOpen));
}

engine::Button* RedPacketPanel::CloseButton() const {
  // The first close button in the list stands for all of them; an empty list gives null.
  return m_CloseButtonList.empty() ? nullptr : m_CloseButtonList.front().Get();
}

engine::Image* RedPacketPanel::Image() const {
  engine::Button* open = m_OpenButton.Get();
  return open ? open->Owner().GetComponent<engine::Image>() : nullptr;
}

UIPanel& RedPacketPanel::SetLayer(int layer) {
  SetEffectLayers(m_Effect.Get(), m_BackCanvas.Get(), layer);
  return CustomPanel::SetLayer(layer);
}

RedPacketPanel& RedPacketPanel::CancelTween() {
  if (m_CurrentTween) m_CurrentTween->CancelTween();
  return *this;
}

RedPacketPanel& RedPacketPanel::ChangeTween(RedPacketTweenType tweenType) {
  // Indexing adds an empty entry for a type not seen before, which the next line fills. Later
  // calls find the same object, so a slide keeps its state between showings.
  auto& tween = m_TweenMap[tweenType];
  if (!tween) tween = RedPacketPanelTween::Make(tweenType, *this);
  // The map keeps ownership. Adding other types does not move the object, so this pointer stays
  // valid until the map is cleared.
  m_CurrentTween = tween.get();
  return *this;
}

RedPacketPanel& RedPacketPanel::SetTitle(std::string_view title) {
  if (engine::Text* label = m_TitleLabel.Get()) label->text = title;
  return *this;
}

RedPacketPanel& RedPacketPanel::SetClickCallback(EventAction<IRedPacketPopup&> onClick) {
  m_ClickCallback = std::move(onClick);
  return *this;
}

void RedPacketPanel::OpenTween() {
  if (m_CurrentTween) m_CurrentTween->OpenTween();
}

void RedPacketPanel::CloseTween() {
  if (m_CurrentTween) m_CurrentTween->CloseTween();
}

void RedPacketPanel::OnOpen() {
  // Each opening allows one new press.
  m_IsClick = false;
  SDKManager::Instance().MobClickAgent("Jiangli");
}

void RedPacketPanel::OnRedPacketOpen() {
  // One press per showing: the envelope stays tappable while it slides out.
  if (m_IsClick) return;
  // Set before the callback runs, so a callback that asks IsClick() gets true and a nested press
  // is ignored.
  m_IsClick = true;
  m_ClickCallback(*this);
}

void RedPacketPanel::OnClose() {
  // Only a paused game is set running; any other state is left alone, and with no current game
  // there is nothing to do.
  GameBase* game = GameManager::Instance().CurrentGame();
  if (game && game->CurrentState() == GlobalEnum::GameState::Pause)
    game->ChangeState(GlobalEnum::GameState::Running);
}
