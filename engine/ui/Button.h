#pragma once
// A control that raises onClick when pressed and released over it while interactable.
// Template fields: Selectable's.
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
 public:
  Listeners<> onClick;

  static const json::FieldList<Button>& Fields();
  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
