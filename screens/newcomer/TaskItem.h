#pragma once
// One row of the newcomer task list, taken from the scene-object pool: the task's name with
// its progress, a bar, and one of the go-to button (unfinished), the claim button (finished)
// or the claimed mark (collected).
//
// Template ("Prefabs/UIPrefabs/TaskItem"): a TaskItem on the root with "m_GetButton",
// "m_GotoButton", "m_IsGetFlag", "m_Progress", "m_TaskProgressLabel" (not written),
// "m_TaskConditionLabel".
#include "core/EventAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "rewards/tasks/Task.h"
#include "ui/UIItem.h"
#include "ui/UISlider.h"

class TaskItem : public UIItem {
 public:
  using RowAction = EventAction<TaskItem&>;

  static const engine::json::FieldList<TaskItem>& Fields();

  // The row's buttons run these with the row (set by the page every time it binds the row).
  RowAction onGoto;
  RowAction onGet;

  // Attaches the buttons' listeners the first time the row is used.
  void Init();
  void BindData(Task& task);
  void Refresh();
  void ChangeState(TaskState state);
  Task* TaskData() const { return m_TaskData; }
  engine::Button* GetButton() const { return m_GetButton.Get(); }
  engine::Button* GotoButton() const { return m_GotoButton.Get(); }
  engine::RectTransform* IsGetFlag() const { return m_IsGetFlag.Get(); }
  engine::Text* ConditionLabel() const { return m_TaskConditionLabel.Get(); }

 private:
  engine::Ref<engine::Button> m_GetButton;
  engine::Ref<engine::Button> m_GotoButton;
  engine::Ref<engine::RectTransform> m_IsGetFlag;
  engine::Ref<UISlider> m_Progress;
  engine::Ref<engine::Text> m_TaskProgressLabel;
  engine::Ref<engine::Text> m_TaskConditionLabel;
  Task* m_TaskData = nullptr;  // owned by TaskManager for the whole run
  bool m_IsInit = false;
};
