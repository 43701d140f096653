#pragma once
// The three states of a game. None: nothing is thrown. Running: the launcher throws and
// slices count. Pause: a reward pop-up is open over a frozen field.
#include <memory>
#include <vector>

#include "core/GlobalEnum.h"
#include "core/StateBase.h"
#include "engine/scene/Object.h"

class GameBase;
class EntityBase;
struct GameContextBase;

class GameStateBase : public StateBase<GlobalEnum::GameState, GameBase> {
 public:
  GameStateBase(Machine& machine, std::initializer_list<GlobalEnum::GameState> blacklist);
  void OnEnter(GlobalEnum::GameState) override {}
  void OnExit(GlobalEnum::GameState) override {}

 protected:
  GameContextBase& m_GameContext;
  GameBase& m_GameBase;
};

class GameNoneState : public GameStateBase {
 public:
  explicit GameNoneState(Machine& machine);
};

// Entered from None: the launcher for the level starts. Each frame it throws.
class GameRunningState : public GameStateBase {
 public:
  explicit GameRunningState(Machine& machine);
  void OnEnter(GlobalEnum::GameState lastState) override;
  void Action() override;
  void OnExit(GlobalEnum::GameState nextState) override;
};

// Entered from Running: every live entity remembers its motion and stops; leaving restores it.
class GamePauseState : public GameStateBase {
 public:
  explicit GamePauseState(Machine& machine);
  void OnEnter(GlobalEnum::GameState lastState) override;
  void OnExit(GlobalEnum::GameState nextState) override;

 private:
  const std::vector<engine::Ref<EntityBase>>* m_EntityList = nullptr;
};
