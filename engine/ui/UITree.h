#pragma once
// Internal: how a node sits on the screen, computed on demand from its parent chain (the same
// rules the per-frame interface pass applies top-down).
#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Affine2.h"

namespace engine {
class Canvas;
}

namespace engine::ui_detail {

struct Placement {
  Rect rect;         // the node's rectangle in its own plane
  Affine2 toScreen;  // its plane to screen pixels
};

// The node's own placement under a parent placed as given.
Affine2 LocalPlacement(const SceneObject& node, Vec2 position);
Placement Resolve(const SceneObject& node);
// The root canvas the node draws on, or null.
Canvas* RootCanvasOf(const SceneObject& node);
// Strict hierarchy order (depth first, parents before children).
bool HierarchyBefore(const SceneObject& a, const SceneObject& b);

}  // namespace engine::ui_detail
