/*
 * Creates the hand once, hidden, and then moves and shows it on request. Show takes a world point
 * through the camera to screen space, then into the guide node's rectangle, and arms a timer that
 * calls Hide.
 */
#include "game/GuideManager.h"

#include "content/AssetManager.h"
#include "core/Utils.h"
#include "data/DataManager.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/templates/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSeams.h"
#include "game/UISpace.h"

void GuideManager::Init() {
  // Without the guide flag m_GuideTouch stays null, which turns later Show and Hide calls into
  // no-ops.
  if (!DataManager::Instance().PlayerData().IsGuide) return;
  m_GuideNode = GameSeams::UIRootNode;
  auto model = AssetManager::Instance().LoadAsset<engine::Template>(Path_GuideTouch);
  engine::Transform* parent = m_GuideNode ? &m_GuideNode->GetTransform() : nullptr;
  engine::SceneObject* hand = model ? engine::Instantiate(*model, parent) : nullptr;
  m_GuideTouch = hand ? hand->GetComponent<engine::RectTransform>() : nullptr;
  if (!m_GuideTouch) {
    engine::Log::Error("GuideManager: the hand \"{}\" cannot be made; the guide shows no hand",
                       Path_GuideTouch);
    return;
  }
  hand->SetActive(false);
  m_Offset = {40, 60};
}

void GuideManager::Show(engine::Vec3 worldPos) {
  engine::Camera* camera = engine::Camera::Main();
  if (!m_GuideTouch || !camera) return;
  // A timer left from an earlier Show would hide the hand too soon at its new place.
  Utils::CancelDelay(this, m_TimeID);
  engine::Vec3 screen = camera->WorldToScreenPoint(worldPos);
  engine::Vec2 point{screen.x, screen.y};
  if (m_GuideNode) point = UISpace::ScreenToRectangle(*m_GuideNode, point);
  m_GuideTouch->Owner().SetActive(true);
  // For a point of (100, 200) the centre goes to (60, 140), which puts the fingertip on the point.
  m_GuideTouch->SetAnchoredPosition(point - m_Offset);
  m_TimeID = Utils::Delay(this, 0.6f, EventAction<>(this, &GuideManager::Hide));
}

void GuideManager::Hide() {
  if (m_GuideTouch) m_GuideTouch->Owner().SetActive(false);
}
