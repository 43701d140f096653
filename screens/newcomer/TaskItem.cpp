#include "screens/newcomer/TaskItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "ui/UIExtension.h"

const engine::json::FieldList<TaskItem>& TaskItem::Fields() {
  using I = TaskItem;
  static const auto fields = engine::json::FieldList<I>()
                                 .Add("m_GetButton", &I::m_GetButton)
                                 .Add("m_GotoButton", &I::m_GotoButton)
                                 .Add("m_IsGetFlag", &I::m_IsGetFlag)
                                 .Add("m_Progress", &I::m_Progress)
                                 .Add("m_TaskProgressLabel", &I::m_TaskProgressLabel)
                                 .Add("m_TaskConditionLabel", &I::m_TaskConditionLabel);
  return fields;
}

void TaskItem::Init() {
  if (m_IsInit) return;
  m_IsInit = true;
  if (engine::Button* button = m_GotoButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, [this] { onGoto.Invoke(*this); }));
  if (engine::Button* button = m_GetButton.Get())
    UIExtension::AddListener(*button, EventAction<>(this, [this] { onGet.Invoke(*this); }));
}

void TaskItem::BindData(Task& task) {
  m_TaskData = &task;
  Refresh();
}

void TaskItem::Refresh() {
  if (!m_TaskData) return;
  ChangeState(m_TaskData->TaskState());
  const TaskConfig* config = m_TaskData->Config();
  const int32_t target = config ? config->Value : 0;
  // Counting goes on past the target (the progress is kept as counted); the row shows at most
  // the target, as a finished task reads "(3/3)", never "(4/3)".
  const int32_t shown = target > 0 ? std::min(m_TaskData->Value(), target) : m_TaskData->Value();
  if (engine::Text* label = m_TaskConditionLabel.Get())
    label->text = fmt::format("{} ({}/{})", config ? config->TaskName : "", shown, target);
  // A target of 0 counts as done: the bar is full rather than a division by zero.
  if (UISlider* bar = m_Progress.Get())
    bar->SetValue(target > 0 ? static_cast<float>(m_TaskData->Value()) / static_cast<float>(target)
                             : 1.0f);
}

void TaskItem::ChangeState(TaskState state) {
  if (engine::Button* button = m_GotoButton.Get())
    button->Owner().SetActive(state == TaskState::UnFinished);
  if (engine::Button* button = m_GetButton.Get())
    button->Owner().SetActive(state == TaskState::Finished);
  if (engine::RectTransform* flag = m_IsGetFlag.Get())
    flag->Owner().SetActive(state == TaskState::IsGet);
}
