#pragma once
// One kind of game on the play field: a state machine over None / Running / Pause that ends a
// level on StageClear or GameOver. The entity manager is ticked in every state.
#include <memory>

#include "core/GlobalEnum.h"
#include "core/StateMachine.h"

struct GameContextBase;

class GameBase {
 public:
  using Machine = StateMachine<GlobalEnum::GameState, GameBase>;

  GameBase() = default;
  // Stops listening for the end of a level (the bus would otherwise call a freed game).
  virtual ~GameBase();
  GameBase(const GameBase&) = delete;
  GameBase& operator=(const GameBase&) = delete;

  GameContextBase& GameContext() const { return *m_GameContext; }
  GlobalEnum::GameState CurrentState() const { return m_StateMachine->CurrentStateID(); }

  // Keeps the context, adds the states (None current, not entered) and listens for the end
  // of a level. Run once per game object.
  virtual GameContextBase& Init(GameContextBase& gameContext);
  virtual void OnGameOver();
  virtual void OnPassLevel();
  virtual void InitState();
  // Refused silently when the target is the current state or forbids the current one.
  virtual void ChangeState(GlobalEnum::GameState state);
  virtual void Update();
  virtual void Release() {}

 protected:
  GameContextBase* m_GameContext = nullptr;
  std::unique_ptr<Machine> m_StateMachine;
};

// The game the main menu plays, level after level.
class LevelGame : public GameBase {};
