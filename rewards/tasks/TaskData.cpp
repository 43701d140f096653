/*
 * Raises saved tasks by type and names the record's two fields for JSON.
 */
#include "rewards/tasks/TaskData.h"

#include "core/ListPool.h"
#include "data/CoreRecord.h"
#include "engine/json/FieldList.h"

void TaskData::IncreaseTaskProgress(TaskType taskType, int32_t value) {
  auto tasks = ListPool<Task*>::Get();
  // The matches are pointers into m_TaskList, so that vector must not grow or shrink until the
  // second loop has raised them.
  for (Task& task : m_TaskList)
    if (task.m_TaskType == taskType && task.Config()) tasks->push_back(&task);
  for (Task* task : *tasks) task->IncreaseValue(value);
  ListPool<Task*>::Release(std::move(tasks));
}

const engine::json::FieldList<TaskData>& TaskData::Fields() {
  static const auto fields = engine::json::FieldList<TaskData>()
                                 .Add("m_TaskProgressMap", &TaskData::m_TaskProgressMap)
                                 .Add("m_TaskList", &TaskData::m_TaskList);
  return fields;
}

DATA_CORE_RECORD(TaskData);
