/*
 * Combines the single-part resets into whole ones and stretches a RectTransform over its parent.
 */
#include "core/TransformExtensions.h"

#include "engine/ui/RectTransform.h"

void TransformExtensions::Reset(engine::Transform& t) {
  ResetPosition(t);
  ResetRotation(t);
  // Scale is reset locally here too, so a parent's scale still applies.
  ResetLocalScale(t);
}

void TransformExtensions::ResetLocal(engine::Transform& t) {
  ResetLocalPosition(t);
  ResetLocalRotation(t);
  ResetLocalScale(t);
}

void TransformExtensions::ResetAnchor(engine::RectTransform& rect) {
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.SetAnchoredPosition({0, 0});
}
