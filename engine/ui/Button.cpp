/*
 * Raises onClick for a click only if the button is interactable at that moment; its template
 * fields are all inherited from Selectable.
 */
#include "engine/ui/Button.h"

#include "engine/json/FieldList.h"

namespace engine {

const json::FieldList<Button>& Button::Fields() {
  static const json::FieldList<Button> fields =
      json::FieldList<Button>().Inherit(Selectable::Fields());
  return fields;
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
