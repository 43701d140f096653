#pragma once
// The play field's root component: owns the shared context, creates the one game of each type
// and ticks the current game every frame. Its object is shaken by a bomb, and the juice
// stains live under it.
#include <map>
#include <memory>

#include "core/ComponentSingletion.h"
#include "core/GlobalEnum.h"
#include "engine/tween/Tween.h"
#include "game/GameBase.h"
#include "game/GameContextBase.h"

class GameManager : public ComponentSingletion<GameManager> {
 public:
  GameContextBase m_GameContext;

  GameContextBase& GameContext() { return m_GameContext; }
  GameBase* CurrentGame() const { return m_CurrentGame; }
  // The current game's state; None before the first game.
  GlobalEnum::GameState CurrentState() const;

  // The game of that type, made and initialised on first use; later calls return the same
  // object (null when it was made as another kind) and leave the current game as it is.
  template <class T>
  T* CreateGame(GlobalEnum::GameType gameType) {
    if (m_CurrentGame) m_CurrentGame->Release();
    if (auto it = m_GameMap.find(gameType); it != m_GameMap.end())
      return dynamic_cast<T*>(it->second.get());
    auto game = std::make_unique<T>();
    T* made = game.get();
    made->Init(m_GameContext);
    m_GameMap.emplace(gameType, std::move(game));
    m_CurrentGame = made;
    return made;
  }
  GameBase* CreateGame(GlobalEnum::GameType gameType) { return CreateGame<GameBase>(gameType); }

  // Half a second of jolts, then the field is put back at the origin.
  void Shake();

  void Update() override;
  static const engine::json::FieldList<GameManager>& Fields();

 protected:
  void Init() override;

 private:
  GameBase* m_CurrentGame = nullptr;
  std::map<GlobalEnum::GameType, std::unique_ptr<GameBase>> m_GameMap;
  engine::Tween m_ShakeTween;
};
