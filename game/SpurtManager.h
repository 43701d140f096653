#pragma once
// Juice stains on the field: sprites that stay for 2 s, then run down, stretch and fade over
// 3 s, and are reused a second after. Stains are never destroyed, so their number grows to
// the most shown at once.
#include <memory>

#include "core/FifoQueue.h"
#include "core/Singletion.h"
#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class SpurtManager : public Singletion<SpurtManager> {
 public:
  // A stain at (pos, −1) under "Spurts", turned by a random whole angle; its renderer.
  engine::SpriteRenderer* ShowSpurt(engine::Vec2 pos, float radius,
                                    const std::shared_ptr<engine::Sprite>& sprite,
                                    engine::Color color);

  // Grows the stains to at least count made (idle and shown).
  void Warm(int count);

  engine::Transform* Parent() const { return m_RedererParent.Get(); }
  size_t IdleCount() const { return m_RendererQueue.size(); }
  int MadeCount() const { return m_Made; }

 protected:
  void Init() override;

 private:
  engine::SpriteRenderer& GetRenderer();
  engine::SpriteRenderer& Internal_Make();
  engine::Transform& Spurts();
  void Fade(engine::Ref<engine::SpriteRenderer> renderer);

  FifoQueue<engine::Ref<engine::SpriteRenderer>> m_RendererQueue;
  int m_Made = 0;
  engine::Ref<engine::Transform> m_RedererParent;
};
