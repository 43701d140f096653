#pragma once
// Kept from an earlier task design and not used by the game: a task's five fields with a
// progress step that raises no event.
#include <cstdint>

#include "rewards/tasks/Task.h"

class SingleTaskData {
 public:
  SingleTaskData() = default;
  explicit SingleTaskData(const TaskConfig& config)
      : m_TaskID(config.ID),
        m_TaskType(static_cast<::TaskType>(config.TaskType)),
        m_Config(&config) {}

  int32_t TaskID() const { return m_TaskID; }
  ::TaskType TaskType() const { return m_TaskType; }
  int32_t Value() const { return m_Value; }
  ::TaskState TaskState() const { return m_TaskState; }
  const TaskConfig* Config();

  // Adds value; finished once the target is reached.
  void IncreaseValue(int32_t value);

 private:
  int32_t m_TaskID = 0;
  ::TaskType m_TaskType = ::TaskType::PassLevel;
  int32_t m_Value = 0;
  ::TaskState m_TaskState = ::TaskState::UnFinished;
  const TaskConfig* m_Config = nullptr;
};
