#pragma once
// Makes the render components known to templates by their class names: "Camera",
// "SpriteRenderer", "ParticleSystem", "TrailRenderer". Called once at start-up.
namespace engine {

void RegisterRenderComponents();

}  // namespace engine
