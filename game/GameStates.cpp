/*
 * Drives the launcher and freezes entities as the game changes state. Running starts, ticks and
 * stops the shared EntityLuanchVehicle, while Pause walks the EntityManager's list.
 */
#include "game/GameStates.h"

#include "game/EntityBase.h"
#include "game/EntityLuanchVehicle.h"
#include "game/EntityManager.h"
#include "game/GameBase.h"

using GameState = GlobalEnum::GameState;

// Reads the context through the game, so the game must hold its context pointer before any state
// is built.
GameStateBase::GameStateBase(Machine& machine, std::initializer_list<GameState> blacklist)
    : StateBase(machine, false, blacklist),
      m_GameContext(machine.Context().GameContext()),
      m_GameBase(machine.Context()) {}

// Listed states are those this one cannot be entered from: a paused game must pass through Running
// to reach None.
GameNoneState::GameNoneState(Machine& machine) : GameStateBase(machine, {GameState::Pause}) {}

GameRunningState::GameRunningState(Machine& machine) : GameStateBase(machine, {}) {}

void GameRunningState::OnEnter(GameState lastState) {
  // Returning from Pause skips Start, so the launcher carries on with its current wave and wait.
  if (lastState == GameState::None) EntityLuanchVehicle::Instance().Start();
}

void GameRunningState::Action() {
  EntityLuanchVehicle::Instance().Tick();
}

void GameRunningState::OnExit(GameState nextState) {
  if (nextState == GameState::None) EntityLuanchVehicle::Instance().Stop();
}

GamePauseState::GamePauseState(Machine& machine) : GameStateBase(machine, {GameState::None}) {}

void GamePauseState::OnEnter(GameState lastState) {
  if (lastState != GameState::Running) return;
  m_EntityList = &EntityManager::Instance().EntityList();
  for (const auto& entity : *m_EntityList)
    if (entity) entity->Pause();
}

void GamePauseState::OnExit(GameState) {
  m_EntityList = &EntityManager::Instance().EntityList();
  for (const auto& entity : *m_EntityList)
    if (entity) entity->Continue();
}
