#pragma once
// The interface tweens the toolkit's verbs lack, written on the generic To. Each dies with
// the component it animates.
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

struct UITweens {
  // The anchored y of a rectangle (x is kept as it is at each step).
  static engine::Tween AnchorPosY(engine::RectTransform& rect, float y, float duration);
  static engine::Tween AnchorPos(engine::RectTransform& rect, engine::Vec2 to, float duration);
  static engine::Tween SizeDelta(engine::RectTransform& rect, engine::Vec2 to, float duration);
  static engine::Tween Fade(engine::CanvasGroup& group, float alpha, float duration);
};
