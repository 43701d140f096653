/*
 * Connects the stage events to the state machine and runs the game's frame. Init stores the
 * context, builds the states and subscribes; the destructor takes the subscriptions back.
 * ChangeState and Update use the machine without a null test, so Init must come first.
 */
#include "game/GameBase.h"

#include "content/AudioManager.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "game/EntityManager.h"
#include "game/GameStates.h"
#include "game/LevelManager.h"

using GameState = GlobalEnum::GameState;

GameContextBase& GameBase::Init(GameContextBase& gameContext) {
  m_GameContext = &gameContext;
  // The states exist before the events are registered, because both handlers change state.
  InitState();
  EventCenter& events = EventCenter::Instance();
  events.RegisterEvent(EventType::StageClear, EventAction<>(this, &GameBase::OnPassLevel));
  events.RegisterEvent(EventType::GameOver, EventAction<>(this, &GameBase::OnGameOver));
  return *m_GameContext;
}

GameBase::~GameBase() {
  if (!m_GameContext || !EventCenter::Exists()) return;  // never listened, or the run is over
  EventCenter& events = EventCenter::Instance();
  events.RemoveEvent(EventType::StageClear, EventAction<>(this, &GameBase::OnPassLevel));
  events.RemoveEvent(EventType::GameOver, EventAction<>(this, &GameBase::OnGameOver));
}

void GameBase::InitState() {
  if (!m_StateMachine) m_StateMachine = std::make_unique<Machine>(*this);
  m_StateMachine->AddState(GameState::None, std::make_unique<GameNoneState>(*m_StateMachine));
  m_StateMachine->AddState(GameState::Running, std::make_unique<GameRunningState>(*m_StateMachine));
  m_StateMachine->AddState(GameState::Pause, std::make_unique<GamePauseState>(*m_StateMachine));
}

void GameBase::OnPassLevel() {
  AudioManager::Instance().PlayBGM("BGM1-2");
  // Asked for before EnterNextLevel, so that None does not replace a state set while the next
  // level starts.
  ChangeState(GameState::None);
  LevelManager::Instance().EnterNextLevel();
}

void GameBase::OnGameOver() {
  ChangeState(GameState::None);
  AudioManager::Instance().PlayBGM("失败");
}

void GameBase::ChangeState(GameState state) {
  m_StateMachine->ChangeState(state);
}

void GameBase::Update() {
  // The state ticks first, so entities move after any change it makes in this frame.
  m_StateMachine->Tick();
  EntityManager::Instance().Update();
}
