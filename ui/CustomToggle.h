#pragma once
// A tab-like toggle with a selected and an unselected look; locking shows the unselected look
// in grey. Subclasses keep look records of their own and return them from the properties.
// Template fields: "m_Toggle", "m_UnSelected", "m_Selected" (records, see SelectBase).
#include "core/EditorInitBase.h"
#include "engine/ui/Toggle.h"
#include "ui/SelectBase.h"

namespace engine::json {
template <class>
class FieldList;
}

class CustomToggle : public EditorInitBase {
 public:
  static const engine::json::FieldList<CustomToggle>& Fields();

  virtual SelectBase& UnSelected() { return m_UnSelected; }
  virtual SelectBase& Selected() { return m_Selected; }
  virtual engine::Toggle* Toggle() const { return m_Toggle.Get(); }
  virtual void SetSelected(bool selected);
  virtual void SetLock(bool locked);

  // Finds a missing toggle among the children and lets each look find its rectangle.
  void EditorInit() override;
  // Templates set every reference; one that misses some is completed here.
  void Awake() override;

 protected:
  engine::Ref<engine::Toggle> m_Toggle;
  class UnSelected m_UnSelected;
  class Selected m_Selected;
};
