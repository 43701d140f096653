#pragma once
// A small finite-state machine keyed by an enumeration. The first state added is current from
// that moment, without an enter call; the owner ticks the machine once per frame.
//
// Log lines name state ids by EnumName(id) when the enumeration provides one (found by
// argument-dependent lookup, returning text), else by number.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/StateBase.h"
#include "core/StateEvent.h"
#include "engine/log/Log.h"

template <class E>
std::string StateIDName(E id) {
  if constexpr (requires { EnumName(id); })
    return std::string(EnumName(id));
  else
    return std::to_string(static_cast<long long>(id));
}

template <class StateID, class Value>
class StateMachine {
 public:
  using State = StateBase<StateID, Value>;

  explicit StateMachine(Value& context) : m_Context(context) {}
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  Value& Context() const { return m_Context; }
  StateID CurrentStateID() const { return m_CurrentStateID; }
  // Empty until the first state is added.
  State* CurrentState() const { return m_CurrentState.get(); }
  StateEvent<StateID, Value>& Events() { return m_StateEvent; }

  // A second state under a taken id is logged and dropped; the first one stays.
  void AddState(StateID id, std::unique_ptr<State> state) {
    std::shared_ptr<State> shared(std::move(state));
    if (!m_CurrentState) {
      m_CurrentStateID = id;
      m_CurrentState = shared;
    }
    if (!m_StateDic.try_emplace(id, std::move(shared)).second)
      engine::Log::Error("状态ID:{}已经存在，不能重复添加", StateIDName(id));
  }

  // The current state stays current (and alive) even when its id is removed.
  void RemoveState(StateID id) {
    if (m_StateDic.erase(id) == 0)
      engine::Log::Warning("状态ID:{}不存在，不需要移除", StateIDName(id));
  }

  void ChangeState(StateID id) {
    auto it = m_StateDic.find(id);
    if (it == m_StateDic.end()) {
      engine::Log::Error("状态ID:{}不存在！", StateIDName(id));
      return;
    }
    std::shared_ptr<State> target = it->second;
    if (id == m_CurrentStateID && !target->CanTransitionToSelf()) return;
    if (target->IsBlacklisted(m_CurrentStateID)) return;
    const StateID lastState = m_CurrentStateID;
    if (std::shared_ptr<State> leaving = m_CurrentState) leaving->OnExit(id);
    m_StateEvent.OnExit(lastState);
    m_CurrentStateID = id;
    m_CurrentState = target;
    target->OnEnter(lastState);
    m_StateEvent.OnEnter(id);
  }

  // Action of the current state, then Check of the state current after it (Action may change
  // the state).
  void Tick() {
    if (std::shared_ptr<State> acting = m_CurrentState) acting->Action();
    if (std::shared_ptr<State> checking = m_CurrentState) checking->Check();
  }
  void FixedTick() {
    if (std::shared_ptr<State> current = m_CurrentState) current->FixedTick();
  }

 private:
  Value& m_Context;
  StateID m_CurrentStateID{};
  // Shared between the table and the current slot, and held by a running hook, so a state
  // that is removed or left while one of its hooks runs lives until the hook returns.
  std::shared_ptr<State> m_CurrentState;
  std::map<StateID, std::shared_ptr<State>> m_StateDic;
  StateEvent<StateID, Value> m_StateEvent;
};
