/*
 * Works out whether a control takes input and writes the matching tint to its graphic in each
 * LateUpdate. The pointer handlers just set pressed_, so a change of state, flag or canvas group
 * shows at the next LateUpdate.
 */
#include "engine/ui/Selectable.h"

#include "engine/json/MathCodecs.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

const json::FieldList<Selectable>& Selectable::Fields() {
  static const json::FieldList<Selectable> fields =
      json::FieldList<Selectable>()
          .Add("interactable", &Selectable::interactable)
          .Add("targetGraphic", &Selectable::targetGraphic)
          .Add("transition", &Selectable::transition)
          .Add("normalColor", &Selectable::normalColor)
          .Add("pressedColor", &Selectable::pressedColor)
          .Add("disabledColor", &Selectable::disabledColor);
  return fields;
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(Owner());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  if (transition != Transition::ColorTint) return g->SetTint(Color::White());
  // Disabled is tested first: a control switched off while held shows disabledColor although
  // pressed_ is still true.
  g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::OnDisable() {
  pressed_ = false;
  // Clears the tint this component left behind, so the graphic returns to its own colour.
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

void Selectable::OnPointerDown(const PointerEventData&) {
  // A press that begins while input is blocked stays unpressed, even if the control becomes
  // interactable before release.
  pressed_ = IsInteractable();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
}

}  // namespace engine
