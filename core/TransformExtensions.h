#pragma once
// Resets of a transform's parts, in world or local space.
#include "engine/scene/Transform.h"

namespace engine {
class RectTransform;
}

struct TransformExtensions {
  // World position zero, world rotation none, local scale one.
  static void Reset(engine::Transform& t);
  static void ResetLocal(engine::Transform& t);
  static void ResetPosition(engine::Transform& t) { t.SetPosition({}); }
  static void ResetRotation(engine::Transform& t) { t.SetRotation({}); }
  static void ResetLocalPosition(engine::Transform& t) { t.localPosition = {}; }
  static void ResetLocalRotation(engine::Transform& t) { t.localRotation = {}; }
  static void ResetLocalScale(engine::Transform& t) { t.localScale = {1, 1, 1}; }
  // Anchors stretched over the whole parent and anchored position zero; the size offsets stay.
  static void ResetAnchor(engine::RectTransform& rect);
};
