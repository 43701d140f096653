#pragma once
// Optional enter and exit callbacks of a state machine, one of each per state id.
#include <map>
#include <utility>

#include "core/EventAction.h"

template <class RoleState>
using StateMachineAction = EventAction<>;

template <class StateID, class StateValue>
class StateEvent {
 public:
  using Action = StateMachineAction<StateID>;

  // The first callback registered for a state stays.
  void AddEnterEvent(StateID state, Action call) {
    m_StateEnterMap.try_emplace(state, std::move(call));
  }
  void AddExitEvent(StateID state, Action call) {
    m_StateExitMap.try_emplace(state, std::move(call));
  }
  void RemoveEnterEvent(StateID state) { m_StateEnterMap.erase(state); }
  void RemoveExitEvent(StateID state) { m_StateExitMap.erase(state); }
  void OnEnter(StateID state) const { Raise(m_StateEnterMap, state); }
  void OnExit(StateID state) const { Raise(m_StateExitMap, state); }

 private:
  using Map = std::map<StateID, Action>;
  static void Raise(const Map& map, StateID state) {
    auto it = map.find(state);
    if (it == map.end()) return;
    Action call = it->second;  // the callback may remove itself
    call();
  }

  Map m_StateEnterMap;
  Map m_StateExitMap;
};
