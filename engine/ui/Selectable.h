#pragma once
// Base of the controls a pointer works (Button, Toggle, Slider): whether it takes input now,
// and the tint of its target graphic for each state (normal, pressed, disabled). It is
// interactable when its own flag and every canvas group above it allow.
// Template fields: "interactable", "targetGraphic" (path; default: the graphic on the same
// object), "transition" (0 none, 1 colour tint), "normalColor", "pressedColor",
// "disabledColor".
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

enum class Transition { None = 0, ColorTint = 1 };

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Transition transition = Transition::ColorTint;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  static const json::FieldList<Selectable>& Fields();

  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 private:
  bool pressed_ = false;
};

}  // namespace engine
