#pragma once
// Base of every state of a StateMachine<StateID, Value>. A state may refuse to re-enter
// itself and may list the states it cannot be entered from.
#include <algorithm>
#include <initializer_list>
#include <vector>

template <class StateID, class Value>
class StateMachine;

template <class StateID, class Value>
class StateBase {
 public:
  using Machine = StateMachine<StateID, Value>;

  StateBase(Machine& stateMachine, bool canTransitionToSelf,
            std::initializer_list<StateID> transitionFromBlacklist = {})
      : m_StateMachine(stateMachine), m_CanTransitionToSelf(canTransitionToSelf) {
    for (StateID id : transitionFromBlacklist)
      if (!IsBlacklisted(id)) m_TransitionFromBlacklist.push_back(id);
  }
  virtual ~StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;

  bool CanTransitionToSelf() const { return m_CanTransitionToSelf; }
  bool IsBlacklisted(StateID from) const {
    return std::find(m_TransitionFromBlacklist.begin(), m_TransitionFromBlacklist.end(), from) !=
           m_TransitionFromBlacklist.end();
  }

  virtual void OnEnter(StateID lastState) = 0;
  virtual void Action() {}  // every tick
  virtual void Check() {}   // every tick, after Action (on the state current by then)
  virtual void FixedTick() {}
  virtual void OnExit(StateID nextState) = 0;

 protected:
  std::vector<StateID> m_TransitionFromBlacklist;  // no duplicates
  Machine& m_StateMachine;

 private:
  bool m_CanTransitionToSelf;
};
