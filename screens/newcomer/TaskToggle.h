#pragma once
// One day tab of the newcomer page: the day it selects (1 to 7, set on the template) and its
// two looks. A locked tab shows its unselected look in grey and takes no taps.
// Template fields: CustomToggle's, "m_Index".
#include <cstdint>

#include "ui/CustomToggle.h"

class TaskToggle : public CustomToggle {
 public:
  static const engine::json::FieldList<TaskToggle>& Fields();

  SelectBase& UnSelected() override { return m_UnSelected; }
  SelectBase& Selected() override { return m_Selected; }
  void SetLock(bool locked) override;

  int32_t m_Index = 0;

 private:
  class UnSelected m_UnSelected;
  class Selected m_Selected;
};
