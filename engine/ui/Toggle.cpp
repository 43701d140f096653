/*
 * Holds one on/off value and passes a change on in a fixed order: the group, then the graphic,
 * then the listeners. Clicks and both SetIsOn calls end in Set, but a loaded "isOn" goes straight
 * into the field, so OnEnable is where the group learns of a toggle that starts on. Group
 * membership follows enabling and disabling.
 */
#include "engine/ui/Toggle.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

const json::FieldList<Toggle>& Toggle::Fields() {
  static const json::FieldList<Toggle> fields = json::FieldList<Toggle>()
                                                    .Inherit(Selectable::Fields())
                                                    .Add("isOn", &Toggle::isOn_)
                                                    .Add("group", &Toggle::group_)
                                                    .Add("graphic", &Toggle::graphic);
  return fields;
}

ToggleGroup* Toggle::Group() const {
  return group_.Get();
}

// While the toggle is not active and enabled this only stores the reference, and OnEnable joins
// the group later.
void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get(); old && IsActiveAndEnabled()) old->Unregister(*this);
  group_ = group;
  if (group && IsActiveAndEnabled()) {
    group->Register(*this);
    if (isOn_) group->TurnedOn(*this);
  }
}

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

// The check mark may be assigned after the toggle woke.
void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  ShowGraphic();
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group_.Get()) {
    g->Register(*this);
    if (isOn_) g->TurnedOn(*this);
  }
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  const ToggleGroup* g = group_.Get();
  // Only clicks are held back here; SetIsOn(false) from code can still leave the group with none
  // on.
  if (isOn_ && g && !g->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the group is told, so listeners of the toggles it turns off already see this one
  // on.
  isOn_ = on;
  if (ToggleGroup* g = group_.Get(); g && on) g->TurnedOn(*this);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace engine
