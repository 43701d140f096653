#pragma once
// Fades, locks and hides a whole subtree from pointer events at once. Alpha multiplies into
// every graphic below; interactable false makes every Selectable below ignore input (they
// still catch pointers); blocksRaycasts false lets pointers pass through the subtree. Groups
// multiply down the tree unless one sets ignoreParentGroups.
// Template fields: "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static const json::FieldList<CanvasGroup>& Fields();
  // Interactable with every enabled group from `object` up to the first that ignores its
  // parents.
  static bool AllowsInteraction(const SceneObject& object);
};

}  // namespace engine
