/*
 * Looks up the config row on first use and compares the summed progress with its target to finish
 * the task.
 */
#include "rewards/tasks/SingleTaskData.h"

#include "rewards/tasks/TaskManager.h"

const TaskConfig* SingleTaskData::Config() {
  if (!m_Config) m_Config = TaskManager::Instance().GetConfig(m_TaskID);
  return m_Config;
}

void SingleTaskData::IncreaseValue(int32_t value) {
  m_Value += value;
  const TaskConfig* config = Config();
  if (config && m_Value >= config->Value) m_TaskState = ::TaskState::Finished;
}
