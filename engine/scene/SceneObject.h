/*
 * Defines the tree node that joins a transform, components and child nodes, with templates that
 * search them by type. AddComponent constructs a component and passes it to Attach, which takes
 * ownership, registers it and may wake it before the call returns. Searches rely on dynamic_cast,
 * so asking for a base class or interface also finds derived types, and they skip components
 * already marked destroyed but still in the list.
 */
#pragma once
// A node of the scene: name, active flag, layer, transform, components and children.
// The world owns root objects and each object owns its children and components; everyone
// else refers to them through Ref<T>.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // This object's own flag; it can be true while an inactive ancestor keeps the object from
  // running.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  SceneObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

  // The constructor of T runs before the owner is set, so it must not call Owner() or
  // GetTransform(); such work belongs in Awake.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  Component& Attach(std::unique_ptr<Component> component);

  // With several matches, the one attached first is returned.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  // Appends to the list without clearing it, which lets GetComponentsInChildren gather a whole
  // tree into one vector.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Repeated at each level of the recursion, so an inactive child hides its whole subtree.
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents(out);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  // Unlike the searches, this does not filter out components marked destroyed.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Transform;
  friend class World;
  void PropagateActivation(bool becameActive);

  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  int layer_ = 0;
  // Initialised before the parent, children and components below, so the transform's constructor
  // cannot use them yet.
  Transform transform_{*this};
  // Null for a root; ActiveInHierarchy climbs these links until it gets there.
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because Component.h only forward-declares SceneObject, and the call needs the full
// type.
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
