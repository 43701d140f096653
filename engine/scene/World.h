#pragma once
// The loaded scene: owns the root objects, drives component lifecycles frame by frame and
// defers destruction to the end of the frame. One world per process.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class World {
 public:
  static World& Get();

  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred: the target keeps working until the end of the current frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Keeps a root object (and its tree) alive across LoadScene.
  void KeepAcrossLoads(SceneObject& object);
  bool IsKeptAcrossLoads(const SceneObject& object) const;
  // Removes a tree at once. Meant for trees whose components never woke (a failed or trial
  // template build); live trees go through Destroy so their callbacks run at a safe point.
  void DestroyImmediate(SceneObject& object);
  // Replaces the scene: every root not kept across loads is destroyed.
  void LoadScene();

  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;

  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& root : roots_)
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& root : roots_) root->GetComponentsInChildren(out, includeInactive);
  }

  // While a construction scope is open, new components wait for Awake; when the outermost
  // scope closes, every tree handed to EndConstruction wakes (templates set every field
  // before anything wakes). Null closes a scope without a tree to wake.
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction(SceneObject* root);
  bool Constructing() const { return constructionDepth_ > 0; }

  // Frame phases, called by the application in this order.
  void FixedUpdate();
  void Update();  // runs pending Starts first
  void LateUpdate();
  void GUI();
  void ApplicationPause(bool paused);
  void ApplicationFocus(bool hasFocus);
  void ApplicationQuit();
  void FlushDestroyed();
  // Disables and destroys every object now (end of the run).
  void Clear();

  size_t ComponentCount() const { return liveCount_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  void Register(Component& c);
  void Unregister(Component& c);
  void Wake(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void TearDown(SceneObject& object);
  void TearDown(Component& c);
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  void AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent, int index = -1);
  template <class F>
  void ForRunning(F&& f);
  template <class F>
  void Guarded(Component& c, F&& f);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> live_;  // creation order; null where removed, compacted later
  size_t liveCount_ = 0;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Ref<SceneObject>> kept_;
  int constructionDepth_ = 0;
  std::vector<Ref<SceneObject>> constructed_;
  bool removedSinceCompaction_ = false;
};

}  // namespace engine
