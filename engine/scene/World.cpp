/*
 * Owns the root objects and moves components through waking, enabling, starting, per-frame
 * callbacks and teardown. Register puts a component both in live_, which the frame phases walk,
 * and in pendingStart_, which Update drains before its own pass. Destroy just flags and queues its
 * target; FlushDestroyed later runs the teardown callbacks, frees the memory and closes the gaps
 * in live_. Callbacks may create or destroy things while these lists are being walked, so the
 * loops use indices, null slots and swapped-out batches instead of erasing in place.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"

namespace engine {

World& World::Get() {
  // The object registry must outlive the world's objects: touch it first so it is
  // constructed earlier, and therefore destroyed later, than the world.
  static const bool registryFirst = (Object::LiveCount(), true);
  (void)registryFirst;
  static World world;
  return world;
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *object;
  AttachTo(std::move(object), parent ? &parent->Owner() : nullptr);
  return ref;
}

// The flag keeps a second call from queueing the object twice. Its components are left enabled, so
// they go on receiving frame callbacks until the flush.
void World::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  pendingDestroy_.emplace_back(&object);
}

// Unlike an object, a component is disabled at once, so OnDisable runs inside this call and later
// passes skip it; OnDestroy and the release of memory wait for the flush.
void World::Destroy(Component& component) {
  if (component.destroyed_) return;
  Disable(component);
  component.destroyed_ = true;
  pendingDestroy_.emplace_back(&component);
}

// Climbs to the root because LoadScene tests roots alone; keeping a child therefore keeps its
// whole tree.
void World::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->Parent()) root = root->Parent();
  if (!IsKeptAcrossLoads(*root)) kept_.emplace_back(root);
}

bool World::IsKeptAcrossLoads(const SceneObject& object) const {
  return std::any_of(kept_.begin(), kept_.end(),
                     [&](const Ref<SceneObject>& r) { return r.Get() == &object; });
}

// Destroy does not touch roots_, so this loop can iterate it directly; the roots are removed in
// the flush.
void World::LoadScene() {
  for (const auto& root : roots_)
    if (!IsKeptAcrossLoads(*root)) Destroy(*root);
  FlushDestroyed();
}

// Depth-first search in hierarchy order. Roots and children are pushed in reverse so the first is
// popped first: with roots A and B, and C under A, the visit order is A, C, B. An inactive object
// hides its whole subtree unless includeInactive is set, while a destroyed one is passed over but
// its children are still searched.
SceneObject* World::FindObject(std::string_view name, bool includeInactive) const {
  std::vector<SceneObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    if (o->Name() == name && !o->IsDestroyed()) return o;
    const auto& children = o->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void World::EndConstruction(SceneObject* root) {
  if (root) constructed_.emplace_back(root);
  // An inner scope only queues its tree. With depth 2, the first close leaves 1 and returns; the
  // second reaches 0 and wakes both trees in the order they were handed over.
  if (constructionDepth_ == 0 || --constructionDepth_ > 0) return;
  std::vector<Ref<SceneObject>> trees;
  // Waking can run code that instantiates more objects and re-enters this function, so the list is
  // taken out before the loop.
  trees.swap(constructed_);
  for (const Ref<SceneObject>& tree : trees)
    if (SceneObject* o = tree.Get(); o && o->ActiveInHierarchy()) o->PropagateActivation(true);
}

void World::DestroyImmediate(SceneObject& object) {
  TearDown(object);
  std::unique_ptr<SceneObject> owned = Detach(object);
}

void World::Register(Component& c) {
  c.liveIndex_ = live_.size();
  live_.push_back(&c);
  ++liveCount_;
  pendingStart_.emplace_back(&c);
}

// The slot is nulled rather than erased because a frame pass may be walking live_ by index.
// Comparing the pointer makes a repeated call harmless, so liveCount_ drops once per component.
void World::Unregister(Component& c) {
  if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) {
    live_[c.liveIndex_] = nullptr;
    --liveCount_;
    removedSinceCompaction_ = true;
  }
}

void World::Wake(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.Awake();
}

// A component that has not woken cannot be enabled, which keeps Awake ahead of OnEnable. The flag
// is set before the callback so that a nested call returns early.
void World::Enable(Component& c) {
  if (c.running_ || c.destroyed_ || !c.awoken_) return;
  c.running_ = true;
  c.OnEnable();
}

void World::Disable(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  c.OnDisable();
}

// One component's failure must not stop the frame for everyone else: log it and go on.
template <class F>
void World::Guarded(Component& c, F&& f) {
  try {
    f(c);
  } catch (const std::exception& e) {
    Log::Error("{}: {}", c.Owner().Name(), e.what());
  } catch (...) {
    Log::Error("{}: unknown error", c.Owner().Name());
  }
}

// Walks by index and rereads each slot, since a callback can add a component and reallocate live_,
// or remove one and leave null.
template <class F>
void World::ForRunning(F&& f) {
  // Components added during the pass have not started yet; they join next frame.
  for (size_t i = 0, n = live_.size(); i < n; ++i) {
    Component* c = live_[i];
    if (c && c->started_ && c->running_ && !c->destroyed_) Guarded(*c, f);
  }
}

void World::FixedUpdate() {
  ForRunning([](Component& c) { c.FixedUpdate(); });
}

void World::Update() {
  // Starts run for components that are running now; the rest wait for their activation.
  size_t n = pendingStart_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    // Copied by value, because a Start that adds components can reallocate pendingStart_.
    Ref<Component> ref = pendingStart_[i];
    Component* c = ref.Get();
    if (!c || c->started_ || c->destroyed_) continue;
    if (c->running_) {
      // Set before the call, so a Start that throws is logged once and not retried next frame.
      c->started_ = true;
      Guarded(*c, [](Component& s) { s.Start(); });
    } else {
      // Waiting entries are packed to the front. With three entries of which the second waits,
      // kept ends at 1; if a Start queued a fourth, erasing [1, 3) leaves the waiting one followed
      // by the new one.
      pendingStart_[kept++] = ref;
    }
  }
  // Starts may have queued more components; keep those after the ones still waiting.
  pendingStart_.erase(pendingStart_.begin() + static_cast<long>(kept),
                      pendingStart_.begin() + static_cast<long>(n));
  ForRunning([](Component& c) { c.Update(); });
}

void World::LateUpdate() {
  ForRunning([](Component& c) { c.LateUpdate(); });
}

void World::GUI() {
  ForRunning([](Component& c) { c.OnGUI(); });
}

void World::ApplicationPause(bool paused) {
  ForRunning([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::ApplicationFocus(bool hasFocus) {
  ForRunning([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void World::ApplicationQuit() {
  ForRunning([](Component& c) { c.OnApplicationQuit(); });
}

// OnDisable comes before OnDestroy, and a component that never woke gets neither. Clearing awoken_
// before the callback keeps OnDestroy from running twice.
void World::TearDown(Component& c) {
  Disable(c);
  c.destroyed_ = true;
  ++c.runEpoch_;
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  Unregister(c);
}

// Children go before the object's own components, so a parent's OnDestroy runs after those of its
// descendants.
void World::TearDown(SceneObject& object) {
  object.destroyed_ = true;
  for (size_t i = 0; i < object.children_.size(); ++i) TearDown(*object.children_[i]);
  for (size_t i = 0; i < object.components_.size(); ++i) TearDown(*object.components_[i]);
}

void World::FlushDestroyed() {
  // OnDestroy may destroy more; loop until nothing is pending.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    for (const Ref<Object>& ref : batch) {
      // An entry may already have died with its parent earlier in the batch; a null target fails
      // both casts and is skipped.
      Object* target = ref.Get();
      if (auto* object = dynamic_cast<SceneObject*>(target)) {
        TearDown(*object);
        std::unique_ptr<SceneObject> owned = Detach(*object);
        // Runs while owned still holds the object, so its reference can still be matched.
        std::erase_if(kept_, [&](const Ref<SceneObject>& r) { return r.Get() == object; });
      } else if (auto* component = dynamic_cast<Component*>(target)) {
        TearDown(*component);
        auto& list = component->owner_->components_;
        std::erase_if(list,
                      [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
      }
    }
  }
  if (removedSinceCompaction_) {
    std::erase(live_, nullptr);
    // Erasing shifts the entries, so the stored indices must be rewritten or Unregister would miss
    // its slot.
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
    removedSinceCompaction_ = false;
  }
}

void World::Clear() {
  for (const auto& root : roots_) Destroy(*root);
  FlushDestroyed();
  kept_.clear();
  pendingStart_.clear();
}

// Hands ownership to the caller, who must attach the object again or let it be deleted. The
// pointer is moved out before the erase, which would otherwise destroy the object.
std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list.erase(it);
  object.parent_ = nullptr;
  return owned;
}

void World::AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent, int index) {
  auto& list = parent ? parent->children_ : roots_;
  object->parent_ = parent;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    list.push_back(std::move(object));
  } else {
    list.insert(list.begin() + index, std::move(object));
  }
}

}  // namespace engine
