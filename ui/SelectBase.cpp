/*
 * Shows, hides and greys the child rectangle that stands for one state of a control. EditorInit
 * fills in the references, and SetActive and SetGrey then act through the rectangle, doing nothing
 * while it is unset.
 */
#include "ui/SelectBase.h"

#include <string>

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UIExtension.h"

const engine::json::FieldList<SelectBase>& SelectBase::Fields() {
  static const auto fields = engine::json::FieldList<SelectBase>()
                                 .Add("m_RectTransform", &SelectBase::m_RectTransform)
                                 .Add("transform", &SelectBase::transform);
  return fields;
}

const engine::json::FieldList<Selected>& Selected::Fields() {
  // Selected adds no fields of its own; it differs from the base only in the child name that
  // EditorInit looks for.
  static const auto fields = engine::json::FieldList<Selected>().Inherit(SelectBase::Fields());
  return fields;
}

const engine::json::FieldList<UnSelected>& UnSelected::Fields() {
  static const auto fields = engine::json::FieldList<UnSelected>().Inherit(SelectBase::Fields());
  return fields;
}

void SelectBase::EditorInit(engine::Transform& parent) {
  transform = &parent;
  // A rectangle that is already set wins over the search by name, and a look without a name has
  // nothing to search for.
  if (m_RectTransform || RectName().empty()) return;
  if (engine::Transform* child = parent.Find(std::string(RectName())))
    m_RectTransform = child->Owner().GetComponent<engine::RectTransform>();
}

void SelectBase::SetActive(bool active) {
  if (engine::RectTransform* rect = m_RectTransform.Get()) rect->Owner().SetActive(active);
}

void SelectBase::SetGrey(bool grey) {
  if (engine::RectTransform* rect = m_RectTransform.Get())
    UIExtension::SetGrey(rect->GetTransform(), grey);
}
