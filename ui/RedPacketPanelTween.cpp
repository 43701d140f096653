/*
 * Slides an envelope between two anchored heights and switches the panel's input, close button and
 * effect around the motion. OpenTween and CloseTween set the state for the move and keep the slide
 * in m_Tween; its completion then calls OnOpenComplete or OnCloseComplete, which set the resting
 * state. CancelTween forces that completion early, so the panel is not left halfway.
 */
#include "ui/RedPacketPanelTween.h"

#include "engine/scene/SceneObject.h"
#include "ui/RedPacketTweenVariants.h"
#include "ui/UIPanel.h"
#include "ui/UITweens.h"

namespace {

float HeightOf(const engine::RectTransform* rect) {
  return rect ? rect->Size().y : 0;
}

}  // namespace

// Half of each height is added: a parent of 1000 and an envelope of 400 give 700, which puts the
// envelope's lower edge on the parent's upper edge at 500 when both are measured from their
// centres. A missing rectangle counts as 0.
RedPacketPanelTween::RedPacketPanelTween(IRedPacketPanel& panel)
    : m_TargetPanel(panel),
      m_ScreenBound(0.5f * HeightOf(panel.ParentRect()) + 0.5f * HeightOf(panel.TweenRect())) {}

RedPacketPanelTween::~RedPacketPanelTween() {
  // Killed without completing, because the callback captures this object and must not run while it
  // is being destroyed.
  m_Tween.Kill(false);
}

std::unique_ptr<IPanelTweenable<IRedPacketPanel>> RedPacketPanelTween::Make(
    RedPacketTweenType type, IRedPacketPanel& panel) {
  switch (type) {
    case RedPacketTweenType::HideClose:
      return std::make_unique<RawRecruitRedPacketTween>(panel);
    case RedPacketTweenType::NoneCloseTween:
      return std::make_unique<NoneCloseTween>(panel);
    case RedPacketTweenType::DelayShowClose:
      return std::make_unique<DelayShowClose>(panel);
    case RedPacketTweenType::DelayAndNoneCloseTween:
      return std::make_unique<DelayAndNoneCloseTween>(panel);
    default:
      return std::make_unique<RedPacketPanelTween>(panel);
  }
}

void RedPacketPanelTween::Internal_SetCloseShown(bool shown) {
  if (engine::Button* close = m_TargetPanel.CloseButton()) close->Owner().SetActive(shown);
}

void RedPacketPanelTween::Internal_SetEffect(bool playing) {
  engine::ParticleSystem* effect = m_TargetPanel.Effect();
  if (!effect) return;
  if (playing) {
    effect->Owner().SetActive(true);
    effect->Play();
  } else {
    effect->Stop();
    effect->Owner().SetActive(false);
  }
}

void RedPacketPanelTween::Internal_SetRayCaster(bool on) {
  if (engine::GraphicRaycaster* caster = m_TargetPanel.RayCaster()) caster->SetEnabled(on);
}

void RedPacketPanelTween::Internal_SetGroupInput(bool on) {
  if (engine::CanvasGroup* group = m_TargetPanel.CanvasGroup()) {
    group->interactable = on;
    group->blocksRaycasts = on;
  }
}

engine::Tween RedPacketPanelTween::Internal_Slide(float toY) {
  engine::RectTransform* envelope = m_TargetPanel.TweenRect();
  return envelope ? UITweens::AnchorPosY(*envelope, toY, kSlideSeconds) : engine::Tween{};
}

void RedPacketPanelTween::CancelTween() {
  // The member is cleared before the kill, since the completion runs inside it. If that completion
  // stores a new slide in m_Tween, the new handle is not overwritten here.
  engine::Tween running = m_Tween;
  m_Tween = {};
  running.Kill(true);
}

void RedPacketPanelTween::OpenTween() {
  if (engine::CanvasGroup* group = m_TargetPanel.CanvasGroup()) group->alpha = 1;
  Internal_SetCloseShown(false);
  if (engine::ParticleSystem* effect = m_TargetPanel.Effect()) effect->Owner().SetActive(false);
  Internal_SetRayCaster(false);
  if (engine::RectTransform* envelope = m_TargetPanel.TweenRect()) {
    // Each showing starts again from the upper bound, wherever the envelope was left; only its x
    // is kept.
    m_AnchorPosition = {envelope->AnchoredPosition().x, m_ScreenBound};
    envelope->SetAnchoredPosition(m_AnchorPosition);
  }
  // OnOpenComplete is virtual, so a variant changes the end of the opening without replacing the
  // slide.
  m_Tween = Internal_Slide(m_FixedHeight).OnComplete([this] { OnOpenComplete(); });
}

void RedPacketPanelTween::OnOpenComplete() {
  Internal_SetCloseShown(true);
  Internal_SetEffect(true);
  Internal_SetRayCaster(true);
  Internal_SetGroupInput(true);
}

// Input goes off before the slide starts, but alpha stays as it is until OnCloseComplete, or the
// envelope would vanish before moving out.
void RedPacketPanelTween::CloseTween() {
  Internal_SetGroupInput(false);
  Internal_SetCloseShown(false);
  Internal_SetRayCaster(false);
  Internal_SetEffect(false);
  m_Tween = Internal_Slide(m_ScreenBound).OnComplete([this] { OnCloseComplete(); });
}

void RedPacketPanelTween::OnCloseComplete() {
  Internal_SetCloseShown(true);
  if (engine::CanvasGroup* group = m_TargetPanel.CanvasGroup()) group->alpha = 0;
  m_TargetPanel.SetLayer(0);
}

// No slide is started here, so OnCloseComplete does not follow; its alpha and layer steps are
// therefore repeated in this method.
void RedPacketPanelTween::Internal_HideAtOnce() {
  if (engine::CanvasGroup* group = m_TargetPanel.CanvasGroup()) {
    group->alpha = 0;
    group->blocksRaycasts = false;
  }
  m_TargetPanel.SetLayer(0);
  Internal_SetRayCaster(false);
  Internal_SetEffect(false);
}
