/*
 * Holds references to the toggles that have registered and, when one reports that it is on, turns
 * the others off through SetIsOn, so their listeners are told.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/json/FieldList.h"
#include "engine/ui/Toggle.h"

namespace engine {

const json::FieldList<ToggleGroup>& ToggleGroup::Fields() {
  static const json::FieldList<ToggleGroup> fields =
      json::FieldList<ToggleGroup>().Add("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  return fields;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (const Ref<Toggle>& ref : toggles_)
    if (Toggle* t = ref.Get(); t && t->IsOn()) return t;
  return nullptr;
}

// Does not look at allowSwitchOff, so the group can end with none on.
void ToggleGroup::SetAllTogglesOff() {
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].Get()) t->SetIsOn(false);
}

void ToggleGroup::Register(Toggle& toggle) {
  // A toggle already listed keeps its place, which matters to ActiveToggle as it returns the first
  // one on.
  if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(&toggle)) == toggles_.end())
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // References that no longer resolve are dropped in the same pass.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return r == Ref<Toggle>(&toggle) || !r; });
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
  // By index: a listener of a toggle turned off here may register or drop toggles.
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].Get(); t && t != &toggle && t->IsOn()) t->SetIsOn(false);
}

}  // namespace engine
