/*
 * Binds a day tab's toggle, two looks and day number to its template, and makes locking a tab also
 * switch off its input.
 */
#include "screens/newcomer/TaskToggle.h"

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"

const engine::json::FieldList<TaskToggle>& TaskToggle::Fields() {
  static const auto fields = engine::json::FieldList<TaskToggle>()
                                 .Add("m_Toggle", &TaskToggle::m_Toggle)
                                 .Add("m_UnSelected", &TaskToggle::m_UnSelected)
                                 .Add("m_Selected", &TaskToggle::m_Selected)
                                 .Add("m_Index", &TaskToggle::m_Index);
  return fields;
}

void TaskToggle::SetLock(bool locked) {
  CustomToggle::SetLock(locked);
  // Set from the argument on every call, so SetLock(false) makes the tab tappable again.
  if (engine::Toggle* toggle = Toggle()) toggle->interactable = !locked;
}
