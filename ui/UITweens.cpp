/*
 * Builds each tween from a Ref to its target, a getter for the current value, a setter for each
 * step, an end value and a duration. Callers may chain a completion callback on the returned
 * tween, as the tip node does.
 */
#include "ui/UITweens.h"

#include "engine/tween/Tweens.h"

using engine::CanvasGroup;
using engine::RectTransform;
using engine::Ref;
using engine::Tweens;
using engine::Vec2;

engine::Tween UITweens::AnchorPosY(RectTransform& rect, float y, float duration) {
  return Tweens::To(
      Ref<RectTransform>(&rect), [](RectTransform& r) { return r.AnchoredPosition().y; },
      [](RectTransform& r, float v) {
        // Reading x afresh lets other code move the box sideways during the tween.
        r.SetAnchoredPosition({r.AnchoredPosition().x, v});
      },
      y, duration);
}

engine::Tween UITweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
  // Both axes are written here, so a change made elsewhere to x or y is overwritten at the next
  // step.
  return Tweens::To(
      Ref<RectTransform>(&rect), [](RectTransform& r) { return r.AnchoredPosition(); },
      [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); }, to, duration);
}

engine::Tween UITweens::SizeDelta(RectTransform& rect, Vec2 to, float duration) {
  return Tweens::To(
      Ref<RectTransform>(&rect), [](RectTransform& r) { return r.sizeDelta; },
      [](RectTransform& r, Vec2 v) { r.sizeDelta = v; }, to, duration);
}

engine::Tween UITweens::Fade(CanvasGroup& group, float alpha, float duration) {
  return Tweens::To(
      Ref<CanvasGroup>(&group), [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, float a) { g.alpha = a; }, alpha, duration);
}
