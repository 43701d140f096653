#pragma once
// One pooled effect instance: the instantiated object and its first particle system (the
// one that plays the others below it). Weak handles, so a buffer outliving its object reads
// as empty instead of dangling.
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"

struct EffectBuffer {
  engine::Ref<engine::ParticleSystem> Effect;
  engine::Ref<engine::SceneObject> SceneObject;
};
