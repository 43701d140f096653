/*
 * Shows and hides a panel, at once or by animating its content box, and carries out the jumps of
 * its buttons. Opening and closing share _PanelTween: each finishes the tween held there before it
 * stores its own. Every close ends in Internal_Hidden, either directly or through the tween's
 * completion callback.
 */
#include "ui/CustomPanel.h"

#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UITweens.h"

using engine::Tweens;

// Built once, on the first call. Inherit brings in the base entries, so one template can set both.
const engine::json::FieldList<CustomPanel>& CustomPanel::Fields() {
  static const auto fields = engine::json::FieldList<CustomPanel>()
                                 .Inherit(UIPanel::Fields())
                                 .Add("_TweenRect", &CustomPanel::_TweenRect);
  return fields;
}

void CustomPanel::CancelPanelTween(bool complete) {
  engine::Tween running = _PanelTween;
  // Cleared before Kill, because completing a close runs its callback inside that call; code
  // reached from there finds no running tween to cancel again.
  _PanelTween = {};
  running.Kill(complete);
}

void CustomPanel::CustomOpenTween(TweenType tweenType) {
  // The manager has set this opening's layer; a close animation completed below ends on
  // layer 0, which would leave the re-opened panel under every page.
  const int layer = Layer();
  CancelPanelTween(true);
  SetLayer(layer);
  engine::RectTransform* box = _TweenRect.Get();
  if (tweenType != TweenType::None && !box) {
    engine::Log::Warning("CustomPanel: {} has no _TweenRect; shown without animation", Type());
    tweenType = TweenType::None;
  }
  if (tweenType == TweenType::None) {
    ShowGroup();
    return;
  }
  _PanelTween = Internal_OpenTween(tweenType, *box);
}

// Each animated case sets its start value before ShowGroup, so the box does not appear at full
// size first.
engine::Tween CustomPanel::Internal_OpenTween(TweenType tweenType, engine::RectTransform& box) {
  engine::Transform& t = box.GetTransform();
  switch (tweenType) {
    case TweenType::Scale:
      t.localScale = {0, 0, 0};
      ShowGroup();
      return Tweens::Scale(t, engine::Vec3{1, 1, 1}, PanelDuration());
    case TweenType::ScaleY:
      t.localScale = {1, 0, 1};
      ShowGroup();
      return Tweens::ScaleY(t, 1, PanelDuration());
    case TweenType::FadeY: {
      // The target comes from the panel's own rectangle because a finished FadeY close leaves the
      // box at height 0. The box's size is used only when the panel has no rectangle.
      const engine::Vec2 size = RectTransform() ? RectTransform()->Size() : box.Size();
      box.sizeDelta = {size.x, 0};
      ShowGroup();
      return UITweens::SizeDelta(box, size, PanelDuration());
    }
    default:
      return {};
  }
}

void CustomPanel::CustomCloseTween(TweenType tweenType) {
  CancelPanelTween(true);
  engine::RectTransform* box = _TweenRect.Get();
  // Without a box the panel hides at once; the warning is left to CustomOpenTween.
  if (tweenType != TweenType::None && !box) tweenType = TweenType::None;
  if (tweenType == TweenType::None) {
    Internal_Hidden();
    return;
  }
  _PanelTween = Internal_CloseTween(tweenType, *box);
  // The callback holds a Ref and checks it, since the panel may be gone by the time the tween
  // ends.
  _PanelTween.OnComplete([self = engine::Ref<CustomPanel>(this)] {
    if (CustomPanel* panel = self.Get()) panel->Internal_Hidden();
  });
}

// Sets no start values, so a close begins from wherever the box stands. FadeY keeps the current
// width and shrinks only the height.
engine::Tween CustomPanel::Internal_CloseTween(TweenType tweenType, engine::RectTransform& box) {
  engine::Transform& t = box.GetTransform();
  switch (tweenType) {
    case TweenType::Scale:
      return Tweens::Scale(t, engine::Vec3{0, 0, 0}, PanelDuration());
    case TweenType::ScaleY:
      return Tweens::ScaleY(t, 0, PanelDuration());
    case TweenType::FadeY:
      return UITweens::SizeDelta(box, {box.sizeDelta.x, 0}, PanelDuration());
    default:
      return {};
  }
}

void CustomPanel::Internal_Hidden() {
  // Alpha alone would leave blocksRaycasts set, so input is released separately. The layer is
  // reset even without a group.
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->alpha = 0;
    group->blocksRaycasts = false;
  }
  SetLayer(0);
}

// Goto_TurntablePanel opens its panel without closing this one, while Goto_MainMenu only closes
// this one. Types without a case do nothing.
void CustomPanel::Goto(UIDefine::GotoType type) {
  switch (type) {
    case UIDefine::GotoType::Goto_TurntablePanel:
      UIManager::Instance().OpenPanel("TurntablePanel", UILayer::Layer_Panel_1);
      break;
    case UIDefine::GotoType::Goto_PlayVideo:
      if (GotoPlayVideo)
        GotoPlayVideo();
      else
        engine::Log::Warning("CustomPanel: no rewarded-video jump is installed");
      break;
    case UIDefine::GotoType::Goto_MainMenu:
      Close();
      break;
    default:
      break;
  }
}
