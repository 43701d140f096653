#pragma once
// Keeps at most one of its toggles on. Toggles join it through their "group" field.
// Template fields: "allowSwitchOff" (false: the toggle that is on stays on when clicked).
#include <vector>

#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  static const json::FieldList<ToggleGroup>& Fields();

  // The first toggle that is on, or null.
  Toggle* ActiveToggle() const;
  bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
  void SetAllTogglesOff();

  // Called by toggles.
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void TurnedOn(Toggle& toggle);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
