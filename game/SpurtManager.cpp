/*
 * Lends out stain renderers from a first-in, first-out queue and makes a new one only when the
 * queue has none left. A stain is two objects: the outer one carries the place, the fall and the
 * stretch, its child the sprite, colour, turn and size, so the stretch stays vertical however the
 * child is turned. ShowSpurt takes a renderer and sets a delay that leads to Fade, and the end of
 * Fade switches the stain off and, after its rest, puts it back in the queue.
 */
#include "game/SpurtManager.h"

#include <algorithm>

#include "core/TransformExtensions.h"
#include "core/Utils.h"
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/GameManager.h"

void SpurtManager::Init() {
  Spurts();
}

// Under the play field's root, 20 units behind the entities.
engine::Transform& SpurtManager::Spurts() {
  if (!m_RedererParent) {
    engine::SceneObject& spurts =
        engine::World::Get().CreateObject("Spurts", &GameManager::Instance().GetTransform());
    TransformExtensions::ResetLocal(spurts.GetTransform());
    spurts.GetTransform().SetPosition({0, 0, 20});
    m_RedererParent = &spurts.GetTransform();
  }
  return *m_RedererParent;
}

engine::SpriteRenderer& SpurtManager::GetRenderer() {
  while (!m_RendererQueue.empty()) {
    engine::SpriteRenderer* renderer = m_RendererQueue.front().Get();
    m_RendererQueue.pop_front();
    // An entry whose renderer no longer exists is dropped and the next one tried.
    if (!renderer) continue;
    engine::Transform& spurt = *renderer->GetTransform().Parent();
    // Undoes the last use: Fade leaves the outer object stretched to as much as 1.15, and a
    // streak's child was shifted away from its parent by CreateSpurt.
    spurt.localScale = {1, 1, 1};
    TransformExtensions::ResetLocal(renderer->GetTransform());
    spurt.Owner().SetActive(true);
    return *renderer;
  }
  return Internal_Make();
}

engine::SpriteRenderer& SpurtManager::Internal_Make() {
  engine::World& world = engine::World::Get();
  engine::SceneObject& spurt = world.CreateObject("Spurt", &Spurts());
  engine::SceneObject& child = world.CreateObject("Spurt_Renderer", &spurt.GetTransform());
  TransformExtensions::ResetLocal(child.GetTransform());
  ++m_Made;
  return child.AddComponent<engine::SpriteRenderer>();
}

void SpurtManager::Warm(int count) {
  m_RendererQueue.reserve(static_cast<size_t>(std::max(count, 0)));
  // m_Made counts shown stains too, so Warm(40) with 30 made adds 10, and a smaller count adds
  // nothing.
  while (m_Made < count) {
    engine::SpriteRenderer& renderer = Internal_Make();
    renderer.GetTransform().Parent()->Owner().SetActive(false);
    m_RendererQueue.push_back(&renderer);
  }
}

engine::SpriteRenderer* SpurtManager::ShowSpurt(engine::Vec2 pos, float radius,
                                                const std::shared_ptr<engine::Sprite>& sprite,
                                                engine::Color color) {
  engine::SpriteRenderer& renderer = GetRenderer();
  engine::Transform& spurt = *renderer.GetTransform().Parent();
  spurt.localPosition = {pos.x, pos.y, -1};
  renderer.GetTransform().localRotation =
      engine::Quat::AngleAxis(static_cast<float>(engine::Random::Range(0, 360)), {0, 0, 1});
  renderer.sprite = sprite;
  renderer.color = color;
  renderer.GetTransform().localScale = engine::Vec3{1, 1, 1} * radius;
  Utils::Delay(this, 2,
               EventAction<>([this, target = engine::Ref<engine::SpriteRenderer>(&renderer)] {
                 Fade(target);
               }));
  return &renderer;
}

// The stain runs down and stretches while it fades; then it rests a second before reuse.
void SpurtManager::Fade(engine::Ref<engine::SpriteRenderer> renderer) {
  if (!renderer) return;
  engine::Transform& spurt = *renderer->GetTransform().Parent();
  // One r sets both run and stretch: at 0.1 the target lies 0.15 lower and the height ends at 1.1
  // times.
  const float r = engine::Random::Range(0.1f, 0.15f);
  engine::Tweens::LocalMoveY(spurt, spurt.Position().y - 1.5f * r, 3);
  engine::Tweens::ScaleY(spurt, 1 + r, 3);
  engine::Tweens::To(
      renderer, [](engine::SpriteRenderer& s) { return s.color.a; },
      [](engine::SpriteRenderer& s, float a) { s.color.a = a; }, 0.0f, 3)
      .OnComplete([this, renderer] {
        if (!renderer) return;
        renderer->color = engine::Color::White();
        renderer->GetTransform().Parent()->Owner().SetActive(false);
        // Until this second is over the stain is in no queue, so GetRenderer cannot hand it out
        // and IdleCount leaves it out.
        Utils::Delay(this, 1,
                     EventAction<>([this, renderer] { m_RendererQueue.push_back(renderer); }));
      });
}
