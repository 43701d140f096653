#pragma once
// A look of a two-state control: the child rectangle shown in one state (Selected or
// UnSelected), which can also be greyed out. Plain records inside the control's component.
// Record fields: "m_RectTransform", "transform" (the control's transform).
#include <string_view>

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::json {
template <class>
class FieldList;
}

class SelectBase {
 public:
  virtual ~SelectBase() = default;

  static const engine::json::FieldList<SelectBase>& Fields();

  // The name of the control's child that holds this look ("" for none).
  virtual std::string_view RectName() const { return {}; }
  // Remembers the control and, when the look's rectangle is missing, finds the child named
  // RectName under it.
  virtual void EditorInit(engine::Transform& parent);
  virtual void SetActive(bool active);
  // The look's graphics in grey, or back to their default material.
  virtual void SetGrey(bool grey);

  engine::RectTransform* Rect() const { return m_RectTransform.Get(); }

  engine::Ref<engine::RectTransform> m_RectTransform;
  engine::Ref<engine::Transform> transform;
};

class Selected : public SelectBase {
 public:
  static const engine::json::FieldList<Selected>& Fields();
  std::string_view RectName() const override { return "Selected"; }
};

class UnSelected : public SelectBase {
 public:
  static const engine::json::FieldList<UnSelected>& Fields();
  std::string_view RectName() const override { return "UnSelected"; }
};
