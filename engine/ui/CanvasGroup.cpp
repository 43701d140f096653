/*
 * Decides whether an object may be interacted with by walking from it up through its parents,
 * letting each enabled group veto.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const json::FieldList<CanvasGroup>& CanvasGroup::Fields() {
  static const json::FieldList<CanvasGroup> fields =
      json::FieldList<CanvasGroup>()
          .Add("alpha", &CanvasGroup::alpha)
          .Add("interactable", &CanvasGroup::interactable)
          .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
          .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  return fields;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->Enabled()) continue;
    // Tested before ignoreParentGroups, so a group with interactable off blocks even when it
    // ignores its parents. With no enabled group on the way, the answer is true.
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

}  // namespace engine
