/*
 * Outlines missions as lists of owned conditions, each of which can be asked whether it is
 * finished and how far along it is. Mission is abstract and leaves its generation to a subclass,
 * while the add, remove, check and storage methods of the other types have empty bodies.
 */
#pragma once
// Kept from an earlier mission design and not used by the game: missions made of conditions,
// with storage hooks that do nothing. Nothing creates or drives these types.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventAction.h"

// Progress is const but IsFinish is not, so an implementation may update itself when asked whether
// it is finished.
class ICondition {
 public:
  virtual ~ICondition() = default;
  virtual bool IsFinish() = 0;
  virtual float Progress() const = 0;
};

class IMissionable {
 public:
  virtual ~IMissionable() = default;
};

class Mission {
 public:
  virtual ~Mission() = default;
  virtual void GenerateMissionFromConfig() = 0;
  void Serialization() {}
  void DeSerialization() {}

  EventAction<> onFinish;

 protected:
  // The conditions are destroyed through ICondition pointers, which needs its virtual destructor.
  // Holding them by unique_ptr also means a Mission cannot be copied.
  std::vector<std::unique_ptr<ICondition>> m_ConditionList;
};

template <class T>
class MissionSystem {
 public:
  void AddMission(int, T) {}
  void RemoveMission(int) {}
  void Serialization() {}
  void DeSerialization() {}

 private:
  std::map<int, T> m_MissionMap;
};

template <class T>
class ConditionBase {
 public:
  ConditionBase() = default;
  ConditionBase(T conditionType, int value) : m_ConditionType(conditionType), m_Value(value) {}
  virtual ~ConditionBase() = default;
  virtual bool Check(int value) = 0;
  T ConditionType() const { return m_ConditionType; }
  int Value() const { return m_Value; }

 protected:
  // The braces value-initialise T, so an enum or number starts at 0 after the default constructor.
  T m_ConditionType{};
  int m_Value = 0;
};

template <class T>
class ConditionManager {};

template <class T>
class MissionCondition {
 public:
  void Check() {}

 private:
  T m_ConditionType{};
  int m_Value = 0;
};

template <class T>
class MissionData {
 public:
  std::vector<MissionCondition<T>> m_ConditionList;
};

template <class T>
class MissionManager {
 public:
  explicit MissionManager(IMissionable&) {}

 private:
  ConditionManager<T> m_ConditionManager;
  std::optional<std::map<std::string, MissionData<T>>> m_MissionMap;  // never created
};
