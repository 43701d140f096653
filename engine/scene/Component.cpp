/*
 * Answers whether a component is running and turns changes of its enabled flag into calls on the
 * world.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

Transform& Component::GetTransform() const {
  return owner_->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World& world = World::Get();
  // When not awoken or on an inactive object, enabling only stores the flag, which
  // PropagateActivation reads later.
  if (!enabled) {
    world.Disable(*this);
  } else if (awoken_ && owner_->ActiveInHierarchy()) {
    world.Enable(*this);
  }
}

}  // namespace engine
