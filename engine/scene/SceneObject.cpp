/*
 * Carries activation changes down the object tree and has the world wake, enable or disable the
 * components it meets. Attach does the same for one new component; while the world is
 * constructing, neither wakes anything.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

// Children go first so a component's OnDestroy never sees a half-destroyed parent.
SceneObject::~SceneObject() {
  children_.clear();
  components_.clear();
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  active_ = active;
  // Under an inactive parent the effective state does not change, so only the flag is stored.
  if (parentActive) PropagateActivation(active);
}

void SceneObject::PropagateActivation(bool becameActive) {
  World& world = World::Get();
  if (becameActive && world.Constructing()) return;
  // Indexed because component code run from here may attach more components and reallocate the
  // vector.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.IsDestroyed()) continue;
    if (becameActive) {
      world.Wake(c);
      if (c.Enabled()) world.Enable(c);
    } else {
      world.Disable(c);
      // Raised for disabled components too, which ends routines started on them.
      ++c.runEpoch_;
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject& child = *children_[i];
    if (child.active_) child.PropagateActivation(becameActive);
  }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before registering and waking, since Awake may already use Owner().
  c.owner_ = this;
  components_.push_back(std::move(component));
  World& world = World::Get();
  world.Register(c);
  if (ActiveInHierarchy() && !world.Constructing()) {
    world.Wake(c);
    if (c.Enabled()) world.Enable(c);
  }
  return c;
}

}  // namespace engine
