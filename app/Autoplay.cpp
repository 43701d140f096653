#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/GlobalEnum.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/EntityBase.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "screens/startup/LoadingPage.h"
#include "ui/UILayer.h"
#include "ui/UIPanel.h"

namespace {

// Directions to slide on after the cut, tried in order (screen axes, y down).
constexpr std::array<engine::Vec2, 5> kDirections{
    {{1, 0}, {-1, 0}, {0.7f, -0.7f}, {-0.7f, -0.7f}, {0, 1}}};

// The frame's remaining fixed steps run after the bot (it acts in the first one): the blade
// casts this much later than the bot looks.
float CastDelay() {
  return std::max(0.0f, engine::Time::DeltaTime() - engine::Time::FixedDeltaTime());
}

float FrameTime() {
  return 1.0f / static_cast<float>(std::max(1, engine::Time::TargetFrameRate()));
}

engine::Vec2 Centre(const engine::RectTransform& rect) {
  const engine::Rect r = rect.GetRect();
  return rect.LocalToScreen().Apply({r.x + r.width / 2, r.y + r.height / 2});
}

bool Within(const engine::SceneObject* object, const engine::SceneObject& ancestor) {
  for (; object; object = object->Parent())
    if (object == &ancestor) return true;
  return false;
}

// A pop-up: a panel shown above every page.
bool IsPopup(const UIPanel& panel) {
  const engine::CanvasGroup* group = panel.CanvasGroup();
  return panel.Layer() >= UILayer::Layer_Panel_1 && group && group->alpha > 0.5f &&
         group->blocksRaycasts && panel.Owner().ActiveInHierarchy();
}

// panels: the caller's scratch list, kept so the per-frame look allocates nothing.
UIPanel* TopPopup(std::vector<UIPanel*>& panels) {
  panels.clear();
  engine::World::Get().FindComponents(panels);
  UIPanel* top = nullptr;
  for (UIPanel* panel : panels)
    if (IsPopup(*panel) && (!top || panel->Layer() > top->Layer())) top = panel;
  return top;
}

// The loading page while it waits for the player: shown, taking input, not logged in yet.
LoadingPage* WaitingLoadingPage() {
  LoadingPage* page = engine::World::Get().FindComponent<LoadingPage>();
  if (!page || page->LoggedIn()) return nullptr;
  const engine::CanvasGroup* group = page->CanvasGroup();
  return group && group->alpha > 0.5f && group->blocksRaycasts ? page : nullptr;
}

// The middle of a control when a tap there would reach it, or null.
std::optional<engine::Vec2> TapPoint(const engine::Selectable* control) {
  if (!control || !control->IsInteractable()) return std::nullopt;
  const auto* rect = control->Owner().GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  const engine::Vec2 at = Centre(*rect);
  const engine::Graphic* hit = engine::EventSystem::Raycast(at);
  if (!hit || !Within(&hit->Owner(), control->Owner())) return std::nullopt;
  return at;
}

// Where a tap reaches the first button of the panel that takes one, or nothing.
std::optional<engine::Vec2> TappableButton(const UIPanel& panel,
                                           std::vector<engine::Button*>& buttons) {
  buttons.clear();
  panel.Owner().GetComponentsInChildren(buttons);
  for (const engine::Button* button : buttons)
    if (std::optional<engine::Vec2> at = TapPoint(button)) return at;
  return std::nullopt;
}

// A cut red packet pauses the level until its offer is closed: it is a target when there is
// something to show the offer, and kept clear of like a bomb when there is not.
bool OffersShown() {
  return static_cast<bool>(GameSeams::TriggerOtherRedPacket);
}

bool IsTarget(int32_t id) {
  return (id >= GlobalEnum::kFirstFruitID && id <= GlobalEnum::kLastFruitID) ||
         (id == GlobalEnum::kRedPacketID && OffersShown());
}

bool IsAvoided(int32_t id) {
  return id == GlobalEnum::kBombID || (id == GlobalEnum::kRedPacketID && !OffersShown());
}

}  // namespace

void AutoplayBot::Step() {
  const int64_t frame = engine::Time::FrameCount();
  if (frame == m_LastFrame) return;
  m_LastFrame = frame;
  if (m_Held && m_Held()) return;
  if (!m_Gesture.Done()) {
    Internal_Advance();
  } else if (m_Down) {
    engine::Input::PointerUp(kPointerID, m_Gesture.points.back());
    m_Down = false;
  } else if (!Internal_TapStartUp() && !Internal_TapPopup()) {
    GameManager* game = engine::World::Get().FindComponent<GameManager>();
    if (game && game->CurrentState() == GlobalEnum::GameState::Running) Internal_PlanSwipe();
  }
}

void AutoplayBot::Internal_Advance() {
  const engine::Vec2 point = m_Gesture.points[m_Gesture.next++];
  if (m_Down) {
    engine::Input::PointerMove(kPointerID, point);
  } else {
    engine::Input::PointerDown(kPointerID, point);
    m_Down = true;
  }
}

void AutoplayBot::Internal_Tap(engine::Vec2 at) {
  m_Gesture.Plan(at, at);
  Internal_Advance();
  ++m_Taps;
}

bool AutoplayBot::Internal_TapStartUp() {
  LoadingPage* page = WaitingLoadingPage();
  const double now = engine::Time::UnscaledSinceStart();
  if (page != m_StartUp.Get()) {
    m_StartUp = page;
    m_StartUpSince = now;
  }
  if (!page || TopPopup(m_Panels)) return false;
  if (now - m_StartUpSince < kPopupSettleSeconds) return true;
  engine::Toggle* box = page->ProtocolToggle();
  std::optional<engine::Vec2> at =
      box && !box->IsOn() ? TapPoint(box) : TapPoint(page->LoginButton());
  if (at) {
    Internal_Tap(*at);
    m_StartUpSince = now;  // a player reads the result before the next tap
  }
  return true;
}

bool AutoplayBot::Internal_TapPopup() {
  UIPanel* popup = TopPopup(m_Panels);
  const double now = engine::Time::UnscaledSinceStart();
  if (popup != m_Popup.Get()) {
    m_Popup = popup;
    m_PopupSince = now;
  }
  if (!popup) return false;
  if (now - m_PopupSince < kPopupSettleSeconds) return true;
  std::optional<engine::Vec2> button = TappableButton(*popup, m_Buttons);
  if (!button) return true;  // nothing takes a tap yet (an envelope still sliding in)
  Internal_Tap(*button);
  m_PopupSince = now;  // the same panel again (a second offer) settles again
  return true;
}

bool AutoplayBot::Internal_PlanSwipe() {
  const float cast = CastDelay();
  const float next = cast + FrameTime();
  m_Avoided.clear();
  const EntityBase* best = nullptr;
  engine::Vec2 bestAt{};
  for (const engine::Ref<EntityBase>& ref : EntityManager::Instance().EntityList()) {
    const EntityBase* entity = ref.Get();
    if (!entity || !entity->Config() || !entity->Owner().ActiveInHierarchy() ||
        !dynamic_cast<const Entity*>(entity))
      continue;
    const int32_t id = entity->Config()->EntityID;
    if (IsAvoided(id)) m_Avoided.push_back(entity);
    if (!IsTarget(id)) continue;
    const engine::Vec2 at = Internal_Predict(*entity, cast);
    // The most urgent first: the lowest on the screen.
    if (Internal_InField(at) && (!best || at.y > bestAt.y)) {
      best = entity;
      bestAt = at;
    }
  }
  if (!best || !Internal_Clear(bestAt, cast)) return false;
  for (engine::Vec2 direction : kDirections) {
    const engine::Vec2 end = Internal_Predict(*best, next) + direction * kSwipeLength;
    if (!Internal_InField(end) || !Internal_Clear(end, next)) continue;
    m_Gesture.Plan(bestAt, end);
    Internal_Advance();
    ++m_Swipes;
    return true;
  }
  return false;
}

engine::Vec2 AutoplayBot::Internal_Predict(const EntityBase& entity, float seconds) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return {-1e6f, -1e6f};
  const engine::Vec3 gravity = entity.UseGravity() ? engine::Physics::Gravity() : engine::Vec3{};
  const engine::Vec3 world = entity.GetTransform().Position() + entity.Velocity() * seconds +
                             gravity * (0.5f * seconds * seconds);
  const engine::Vec3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

bool AutoplayBot::Internal_Clear(engine::Vec2 point, float seconds) const {
  for (const EntityBase* avoided : m_Avoided) {
    const engine::Vec2 d = Internal_Predict(*avoided, seconds) - point;
    if (d.x * d.x + d.y * d.y < kClearance * kClearance) return false;
  }
  return true;
}

// On the screen and not over the interface (a cast there cuts nothing).
bool AutoplayBot::Internal_InField(engine::Vec2 point) {
  const engine::Vec2 screen = engine::Camera::ScreenSize();
  return point.x > 0 && point.y > 0 && point.x < screen.x && point.y < screen.y &&
         !engine::EventSystem::Raycast(point);
}

AutoplayBot* InstallAutoplay() {
  static engine::Ref<AutoplayBot> bot;
  if (AutoplayBot* running = bot.Get()) return running;
  engine::Application* app = engine::Application::Current();
  if (!app) {
    engine::Log::Error("autoplay: no running application to join");
    return nullptr;
  }
  engine::World& world = engine::World::Get();
  engine::SceneObject& object = world.CreateObject("Autoplay");
  world.KeepAcrossLoads(object);
  bot = &object.AddComponent<AutoplayBot>();
  app->AddHook(engine::Application::Phase::Physics, [] {
    if (AutoplayBot* b = bot.Get()) b->Step();
  });
  engine::Log::Info("autoplay: the bot plays");
  return bot.Get();
}
