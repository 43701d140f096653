/*
 * Switches a toggle between two looks by activating one and deactivating the other, and fills in
 * missing references when it awakes.
 */
#include "ui/CustomToggle.h"

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"

const engine::json::FieldList<CustomToggle>& CustomToggle::Fields() {
  static const auto fields = engine::json::FieldList<CustomToggle>()
                                 .Add("m_Toggle", &CustomToggle::m_Toggle)
                                 .Add("m_UnSelected", &CustomToggle::m_UnSelected)
                                 .Add("m_Selected", &CustomToggle::m_Selected);
  return fields;
}

void CustomToggle::SetSelected(bool selected) {
  UnSelected().SetActive(!selected);
  Selected().SetActive(selected);
}

// Unlocking removes the grey but does not bring back an earlier selection, since both calls end
// unselected.
void CustomToggle::SetLock(bool locked) {
  SetSelected(false);
  UnSelected().SetGrey(locked);
}

void CustomToggle::EditorInit() {
  if (!m_Toggle) m_Toggle = Owner().GetComponentInChildren<engine::Toggle>(true);
  UnSelected().EditorInit(GetTransform());
  Selected().EditorInit(GetTransform());
}

void CustomToggle::Awake() {
  // Asks the virtual getters, so a subclass's own looks are the ones checked.
  if (!m_Toggle || !UnSelected().Rect() || !Selected().Rect()) EditorInit();
}
