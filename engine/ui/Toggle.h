#pragma once
// An on/off control. A click flips it (raising onValueChanged with the new state); in a
// ToggleGroup, turning one on turns the others off, and a group that does not allow switching
// off keeps its one toggle on when it is clicked again. `graphic` (a check mark) is shown
// only while on.
// Template fields: Selectable's, "isOn", "group" (path), "graphic" (path).
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  Listeners<bool> onValueChanged;
  Ref<Graphic> graphic;

  static const json::FieldList<Toggle>& Fields();

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* Group() const;
  void SetGroup(ToggleGroup* group);

  void Awake() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
