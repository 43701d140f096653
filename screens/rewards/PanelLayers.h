#pragma once
// Sort orders of a pop-up with a particle effect and a second canvas drawn above it.
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

// Every particle renderer under effect at layer + 1, backCanvas at layer + 2.
inline void SetEffectLayers(engine::ParticleSystem* effect, engine::Canvas* backCanvas, int layer) {
  if (effect) {
    // Kept between calls: a pop-up sets its layers at every opening.
    static std::vector<engine::ParticleSystem*> particles;
    particles.clear();
    effect->Owner().GetComponentsInChildren(particles, true);
    for (engine::ParticleSystem* p : particles) p->sortingOrder = layer + 1;
  }
  if (backCanvas) backCanvas->sortingOrder = layer + 2;
}
