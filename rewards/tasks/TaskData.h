#pragma once
// The saved record of TaskManager ("TaskManager" in CoreData): one Task per row of the task
// table, in table order, made on the first run.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "rewards/tasks/Task.h"

class TaskData {
 public:
  // Kept for the record's shape: always null, progress lives in the tasks themselves.
  std::optional<std::map<TaskType, int32_t>> m_TaskProgressMap;
  std::vector<Task> m_TaskList;

  std::vector<Task>& TaskList() { return m_TaskList; }

  // Adds value to every task of taskType, whatever its day. Tasks whose row has left the table
  // take no progress.
  void IncreaseTaskProgress(TaskType taskType, int32_t value);
  // Always 0: nothing keeps a total per type.
  int32_t GetTaskProgress(TaskType) const { return 0; }

  static const engine::json::FieldList<TaskData>& Fields();
};
