/*
 * Ties the saved tasks to the rows of the task table: Init points at the table, then either builds
 * a task per row or checks the tasks already loaded. The lookups scan from the front, and those
 * for tasks pass over a task without a row. Progress is screened for its sign here and matched by
 * type in TaskData. Init has to run first, since lookups and progress use m_TaskConfigs and m_Data
 * without a null test.
 */
#include "rewards/tasks/TaskManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/ListPool.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"

void TaskManager::Init() {
  DataSingletion::Init();
  if (!m_TaskConfigs)
    m_TaskConfigs = &ConfigManager<TaskConfig>::Instance()[ConstValue::Path_Config_TaskConfig];
  if (m_Data)
    Internal_CheckLoadedTasks();
  else
    Internal_CreateTasks();
}

void TaskManager::Internal_CreateTasks() {
  m_Data = std::make_unique<TaskData>();
  m_Data->m_TaskList.reserve(m_TaskConfigs->size());
  for (const TaskConfig& row : *m_TaskConfigs) m_Data->m_TaskList.emplace_back(row);
}

void TaskManager::Internal_CheckLoadedTasks() {
  std::string missing;
  for (Task& task : m_Data->m_TaskList) {
    if (task.Config()) {
      task.CheckFinish();  // a target lowered (or set to 0) since the save was written
    } else {
      // The separator is empty for the first ID only, so 4 and 9 are logged as "4, 9".
      missing += (missing.empty() ? "" : ", ") + std::to_string(task.m_TaskID);
    }
  }
  if (!missing.empty())
    engine::Log::Warning("TaskManager: saved tasks {} have no row in {}; they are skipped", missing,
                         ConstValue::Path_Config_TaskConfig);
}

const TaskConfig* TaskManager::GetConfig(const ConfigMatch& match) const {
  for (const TaskConfig& row : *m_TaskConfigs)
    if (match(row)) return &row;
  return nullptr;
}

// If two rows share an ID, the earlier one in the table wins.
const TaskConfig* TaskManager::GetConfig(int32_t taskID) const {
  return GetConfig([taskID](const TaskConfig& row) { return row.ID == taskID; });
}

std::vector<const TaskConfig*> TaskManager::GetConfigs(const ConfigMatch& match) const {
  std::vector<const TaskConfig*> rows;
  for (const TaskConfig& row : *m_TaskConfigs)
    if (match(row)) rows.push_back(&row);
  return rows;
}

Task* TaskManager::GetTask(const TaskMatch& match) {
  for (Task& task : m_Data->m_TaskList)
    if (task.Config() && match(task)) return &task;
  return nullptr;
}

std::unique_ptr<std::vector<Task*>> TaskManager::GetTasks(const TaskMatch& match) {
  auto tasks = ListPool<Task*>::Get();
  for (Task& task : m_Data->m_TaskList)
    if (task.Config() && match(task)) tasks->push_back(&task);
  return tasks;
}

int32_t TaskManager::Clamped(int64_t value) {
  // 3000000000 becomes 2147483647; a plain cast would wrap it to -1294967296, which
  // IncreaseTaskProgress refuses.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void TaskManager::IncreaseTaskProgress(TaskType taskType, int32_t value) {
  if (value < 0) {
    engine::Log::Warning("TaskManager: progress {} for task type {} refused", value,
                         static_cast<int>(taskType));
    return;
  }
  m_Data->IncreaseTaskProgress(taskType, value);
}
