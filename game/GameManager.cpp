/*
 * Runs the play field around the current game: the visible bounds are computed once in Init,
 * Update forwards each frame to the game, and Shake jolts the field's own transform.
 */
#include "game/GameManager.h"

#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/tween/Tweens.h"

// m_Bound is not listed because Init computes it, so a value for it in a template has no effect.
const engine::json::FieldList<GameContextBase>& GameContextBase::Fields() {
  static const auto fields = engine::json::FieldList<GameContextBase>()
                                 .Add("m_FruitParent", &GameContextBase::m_FruitParent)
                                 .Add("CountDown", &GameContextBase::CountDown);
  return fields;
}

const engine::json::FieldList<GameManager>& GameManager::Fields() {
  static const auto fields =
      engine::json::FieldList<GameManager>().Add("m_GameContext", &GameManager::m_GameContext);
  return fields;
}

void GameManager::Init() {
  // The view is always CameraViewWidth wide; taller screens see more height.
  m_GameContext.m_Bound = {Utils::CameraViewWidth, Utils::CameraViewHeight()};
}

GlobalEnum::GameState GameManager::CurrentState() const {
  return m_CurrentGame ? m_CurrentGame->CurrentState() : GlobalEnum::GameState::None;
}

void GameManager::Shake() {
  // The previous shake ends before the new one starts, so two tweens never move the field
  // together.
  m_ShakeTween.Kill(true);
  engine::Transform& field = GetTransform();
  m_ShakeTween = engine::Tweens::ShakePosition(field, 0.5f, 1.0f, 10, 90, true);
  // The Ref is tested because the field may be destroyed before the tween completes.
  m_ShakeTween.OnComplete([ref = engine::Ref<engine::Transform>(&field)] {
    if (ref) ref->SetPosition({0, 0, 0});
  });
}

void GameManager::Update() {
  if (m_CurrentGame) m_CurrentGame->Update();
}
