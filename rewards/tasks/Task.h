#pragma once
// One task of the newcomer task list: its progress towards the target of its config row and
// whether its reward has been collected. Saved with TaskData.
#include <cstdint>

#include "data/TaskConfig.h"

enum class TaskType : int32_t { PassLevel = 0, WatchVideo = 1, GetRedPacket = 2, Raffle = 3 };
enum class TaskState : int32_t { UnFinished = 0, Finished = 1, IsGet = 2 };

class Task {
 public:
  Task() = default;
  explicit Task(const TaskConfig& config);

  int32_t m_TaskID = 0;
  ::TaskType m_TaskType = ::TaskType::PassLevel;
  int32_t m_Value = 0;  // progress so far; not capped at the target
  ::TaskState m_TaskState = ::TaskState::UnFinished;

  int32_t TaskID() const { return m_TaskID; }
  ::TaskType TaskType() const { return m_TaskType; }
  int32_t Value() const { return m_Value; }
  ::TaskState TaskState() const { return m_TaskState; }
  void SetTaskState(::TaskState state) { m_TaskState = state; }
  // The config row by m_TaskID, looked up once; null when the table no longer has it.
  const TaskConfig* Config() const;

  // Adds progress, finishes the task at its target (a collected one stays collected) and
  // raises TaskIncrement with this task.
  void IncreaseValue(int32_t value);
  // The reward was collected.
  void Get() { m_TaskState = ::TaskState::IsGet; }
  // Finished once the progress reaches the target; a target of 0 is reached at once.
  void CheckFinish();

  static const engine::json::FieldList<Task>& Fields();

 private:
  // Rows live in ConfigManager for the whole run; filled on first use.
  mutable const TaskConfig* m_Config = nullptr;
};
