/*
 * Gathers the particle systems below its object once, in Awake, and tints the ones it kept on each
 * Dye.
 */
#include "game/SpurtEffect.h"

#include <vector>

#include "engine/scene/SceneObject.h"

void SpurtEffect::Awake() {
  std::vector<engine::ParticleSystem*> systems;
  Owner().GetComponentsInChildren(systems, true);
  for (size_t i = 0; i < systems.size() && i < m_MainMoudles.size(); ++i)
    m_MainMoudles[i] = systems[i];
}

SpurtEffect& SpurtEffect::Dye(engine::Color color) {
  // A template with fewer systems than slots leaves the later slots empty, and they are skipped.
  for (int i = 0; i < kSlots; ++i) {
    engine::ParticleSystem* system = m_MainMoudles[static_cast<size_t>(i)].Get();
    if (!system) continue;
    const float alpha = (i == 1 ? 199.0f : 170.0f) / 255.0f;
    system->startColor = engine::ColorRange(engine::Color{color.r, color.g, color.b, alpha});
  }
  return *this;
}
