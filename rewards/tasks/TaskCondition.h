#pragma once
// Kept from an earlier task design and not used by the game: task conditions that look their
// check up by task type. No check is ever registered, so every lookup finds none and a
// condition without its own action stays unfinished.
#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <typeinfo>

#include "engine/log/Log.h"
#include "rewards/tasks/TaskManager.h"

template <class T>
using TaskConditionAction = std::function<bool(T)>;

class ITaskFinish {
 public:
  virtual ~ITaskFinish() = default;
  virtual bool CheckCondition(int value) = 0;
};

class TaskConditionBase {
 public:
  explicit TaskConditionBase(TaskType conditionType)
      : m_Type(typeid(TaskConditionBase)), m_ConditionType(conditionType) {}
  virtual ~TaskConditionBase() = default;
  virtual bool CheckCondition() { return m_IsFinish; }

 protected:
  std::type_index m_Type;  // the condition's run-time type
  bool m_IsFinish = false;
  TaskType m_ConditionType;
};

template <class T>
class TaskManager::ConditionAction {
 public:
  static void Init() {
    if (!m_IsInit) m_ConditionActionDic.emplace();
    m_IsInit = true;
  }
  static std::optional<TaskConditionAction<T>> GetAction(TaskType type) {
    Init();
    auto it = m_ConditionActionDic->find(type);
    if (it == m_ConditionActionDic->end()) return std::nullopt;
    return it->second;
  }
  static bool Condition_EarnGold(T value) {
    engine::Log::Info("{}", static_cast<long long>(value));
    return true;
  }
  static bool Condition_None(T value) {
    engine::Log::Info("{}", value);
    return true;
  }

 private:
  static inline bool m_IsInit = false;
  static inline std::optional<std::map<TaskType, TaskConditionAction<T>>> m_ConditionActionDic;
};

template <class T>
class TaskCondition : public TaskConditionBase {
 public:
  TaskCondition(TaskType conditionType, T value)
      : TaskConditionBase(conditionType),
        m_TaskAction(TaskManager::ConditionAction<T>::GetAction(conditionType)),
        m_TaskValue(value) {
    m_Type = typeid(TaskCondition<T>);
  }

  bool CheckCondition(const TaskConditionAction<T>& action) {
    m_IsFinish = action(m_TaskValue);
    return m_IsFinish;
  }
  bool CheckCondition() override {
    if (!m_TaskAction) m_TaskAction = TaskManager::ConditionAction<T>::GetAction(m_ConditionType);
    m_IsFinish = m_TaskAction ? (*m_TaskAction)(m_TaskValue) : false;
    return m_IsFinish;
  }

 private:
  std::optional<TaskConditionAction<T>> m_TaskAction;
  T m_TaskValue;
};
