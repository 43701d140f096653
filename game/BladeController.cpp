/*
 * Reads pointer 0 each frame and drives the blade, the entity triggers and the combo record from
 * it. Update handles press and release, then casts while pressed; LateUpdate moves the rectangle
 * to the target that Update stored. The blade is a child of this object, so moving the rectangle
 * carries it along. Init runs on the first enable only, and a missing blade does not stop the
 * casting.
 */
#include "game/BladeController.h"

#include "engine/input/Input.h"
#include "engine/json/FieldList.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/ui/EventSystem.h"
#include "game/BladeManager.h"
#include "game/ComboManager.h"
#include "game/EntityBase.h"
#include "game/GameSeams.h"
#include "game/TriggerManager.h"
#include "game/UISpace.h"

void BladeController::OnEnable() {
  if (!m_Initialised) Init();
}

void BladeController::Init() {
  m_Initialised = true;
  m_Camera = engine::Camera::Main();
  m_ParentRect = GameSeams::UIRootNode;
  if (!m_Rect) m_Rect = GetComponent<engine::RectTransform>();
  if (!m_Blade) m_Blade = BladeManager::Instance().CurrentBlade();
  m_LayerMask = engine::Layers::Mask("Entity");
  m_Hits.reserve(16);
  if (!m_Blade) return;
  engine::Transform& blade = m_Blade->GetTransform();
  // Read before reparenting and written back at the end, so the blade keeps its own scale.
  const engine::Vec3 scale = blade.localScale;
  blade.SetParent(&GetTransform(), false);
  m_Blade->Init();
  blade.localPosition = {};
  blade.localScale = scale;
}

engine::Camera* BladeController::Camera() {
  if (!m_Camera) m_Camera = engine::Camera::Main();
  return m_Camera.Get();
}

void BladeController::Update() {
  const engine::Pointer* pointer = engine::Input::GetPointer(0);
  if (!pointer) return;
  if (pointer->down)
    OnPointerDown(pointer->position);
  else if (pointer->up)
    OnPointerUp();
  // The frame of the press already casts, because OnPointerDown has just set the flag; a frame
  // with only a release does not.
  if (m_IsPress) {
    m_TargetPosition = ScreenToRectangle(pointer->position);
    CastRay(pointer->position);
    ComboManager::Instance().Tick();
  }
  // A tap that went down and up within one frame has cut once; without this the press would
  // stay on and keep cutting under a finger that has gone.
  if (pointer->down && pointer->up) OnPointerUp();
}

void BladeController::LateUpdate() {
  FollowMouse();
}

void BladeController::OnPointerDown(engine::Vec2 screen) {
  m_IsPress = true;
  m_TargetPosition = ScreenToRectangle(screen);
  // Moved before Show clears the trail and activates the blade, so the new trail starts under the
  // finger and not at the last release point.
  FollowMouse();
  if (m_Blade) m_Blade->Show();
  ComboManager::Instance().StartCheck();
}

void BladeController::OnPointerUp() {
  m_IsPress = false;
  if (m_Blade) m_Blade->Hide();
  ComboManager::Instance().StopCheck();
}

void BladeController::FollowMouse() {
  if (m_Rect) m_Rect->SetAnchoredPosition({m_TargetPosition.x, m_TargetPosition.y});
}

engine::Vec3 BladeController::ScreenToRectangle(engine::Vec2 screen) const {
  engine::Vec2 local = m_ParentRect ? UISpace::ScreenToRectangle(*m_ParentRect, screen) : screen;
  return {local.x, local.y, 0};
}

void BladeController::CastRay(engine::Vec2 screen) {
  // Taps on buttons and on the on-screen red packets never cut.
  if (engine::EventSystem::IsPointerOverUI(0)) return;
  engine::Camera* camera = Camera();
  if (camera) {
    engine::Ray ray = camera->ScreenPointToRay(screen);
    engine::Physics::RaycastAll(ray.origin, ray.direction, kCastDistance, m_LayerMask, m_Hits);
    for (const engine::RaycastHit& hit : m_Hits) {
      // The entity must sit on the collider's own object; a hit on anything else is skipped.
      auto* entity = hit.collider ? hit.collider->Owner().GetComponent<EntityBase>() : nullptr;
      if (!entity) continue;
      TriggerData<BladeController, EntityBase> data{this, entity, screen, m_LastCastScreenPosition,
                                                    hit};
      // A true result ends the cast: this entity is not recorded and the later hits are not
      // triggered.
      if (TriggerManager::Instance().Trigger(data)) break;
      ComboManager::Instance().Record(data);
    }
  }
  // Updated after the loop so that triggers receive the previous position; a cast stopped by the
  // UI leaves it unchanged.
  m_LastCastScreenPosition = screen;
}

const engine::json::FieldList<BladeController>& BladeController::Fields() {
  static const auto fields = engine::json::FieldList<BladeController>()
                                 .Add("m_Blade", &BladeController::m_Blade)
                                 .Add("m_Rect", &BladeController::m_Rect);
  return fields;
}
