#pragma once
// The newcomer page's tasks: one Task per row of "Configs/TaskConfig", kept in the save under
// "TaskManager", raised by the game's reports of levels passed, videos watched, red-packet cash
// collected and turntable prizes. The newcomer page pays finished tasks out.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/DataSingletion.h"
#include "data/TaskConfig.h"
#include "rewards/tasks/TaskData.h"

class TaskManager : public DataSingletion<TaskManager, TaskData> {
 public:
  using ConfigMatch = std::function<bool(const TaskConfig&)>;
  using TaskMatch = std::function<bool(const Task&)>;
  // The condition actions of the unused task-condition skeleton (TaskCondition.h).
  template <class T>
  class ConditionAction;

  // First matching row, or null.
  const TaskConfig* GetConfig(const ConfigMatch& match) const;
  const TaskConfig* GetConfig(int32_t taskID) const;
  std::vector<const TaskConfig*> GetConfigs(const ConfigMatch& match) const;
  // First matching task whose row is still in the table, or null.
  Task* GetTask(const TaskMatch& match);
  // Every matching task, in list order, in a list from ListPool<Task*> the caller gives back.
  std::unique_ptr<std::vector<Task*>> GetTasks(const TaskMatch& match);

  // value < 0 is refused (logged): progress never goes back.
  void IncreaseTaskProgress(TaskType taskType, int32_t value);
  // A 64-bit amount (red-packet cash) as a progress step: at most the largest 32-bit value.
  static int32_t Clamped(int64_t value);
  int32_t GetTaskProgress(TaskType taskType) const { return m_Data->GetTaskProgress(taskType); }

 protected:
  void Init() override;
  const TaskData* CustomData() const override { return m_Data.get(); }

 private:
  void Internal_CreateTasks();
  // Saved tasks whose row left the table stay in the save but are skipped; logged once here.
  void Internal_CheckLoadedTasks();

  const std::vector<TaskConfig>* m_TaskConfigs = nullptr;
};
