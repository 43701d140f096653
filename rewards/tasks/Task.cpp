/*
 * Adds progress to a task, finishes it at its config target and announces the change.
 * IncreaseValue stores the sum, lets CheckFinish settle the state and raises the event last, so
 * listeners see both up to date. The config pointer is not among the listed fields; Config finds
 * the row by m_TaskID.
 */
#include "rewards/tasks/Task.h"

#include <algorithm>
#include <limits>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "engine/json/FieldList.h"
#include "rewards/tasks/TaskManager.h"

Task::Task(const TaskConfig& config)
    : m_TaskID(config.ID), m_TaskType(static_cast<::TaskType>(config.TaskType)), m_Config(&config) {
  CheckFinish();
}

const TaskConfig* Task::Config() const {
  if (!m_Config) m_Config = TaskManager::Instance().GetConfig(m_TaskID);
  return m_Config;
}

void Task::IncreaseValue(int32_t value) {
  // Cash progress is counted in 1/10000 yuan: it stops at the top rather than wrapping round.
  const int64_t sum = static_cast<int64_t>(m_Value) + value;
  // For example, 2147483000 + 1000 is 2147484000 in 64 bits and is stored as 2147483647.
  m_Value = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
  CheckFinish();
  EventCenter::Instance().TriggerEvent(EventType::TaskIncrement, this);
}

void Task::CheckFinish() {
  const TaskConfig* config = Config();
  if (config && m_TaskState == ::TaskState::UnFinished && m_Value >= config->Value)
    m_TaskState = ::TaskState::Finished;
}

const engine::json::FieldList<Task>& Task::Fields() {
  static const auto fields = engine::json::FieldList<Task>()
                                 .Add("m_TaskID", &Task::m_TaskID)
                                 .Add("m_TaskType", &Task::m_TaskType)
                                 .Add("m_Value", &Task::m_Value)
                                 .Add("m_TaskState", &Task::m_TaskState);
  return fields;
}
