#pragma once
// Makes Rigidbody, SphereCollider and BoxCollider known to templates (once, at start-up).
namespace engine {
void RegisterPhysicsComponents();
}
