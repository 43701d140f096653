/*
 * Ties the JSON member names of a task row to the fields of TaskConfig.
 */
#include "data/TaskConfig.h"

#include "engine/json/FieldList.h"

const engine::json::FieldList<TaskConfig>& TaskConfig::Fields() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const auto fields = engine::json::FieldList<TaskConfig>()
                                 .Add("ID", &TaskConfig::ID)
                                 .Add("Day", &TaskConfig::Day)
                                 .Add("TaskName", &TaskConfig::TaskName)
                                 .Add("TaskType", &TaskConfig::TaskType)
                                 .Add("Value", &TaskConfig::Value)
                                 .Add("Reward", &TaskConfig::Reward)
                                 .Add("GotoType", &TaskConfig::GotoType)
                                 .Add("GotoName", &TaskConfig::GotoName);
  return fields;
}
