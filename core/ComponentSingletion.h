#pragma once
// Singleton base for scene components: Instance() finds an active T in the scene or creates
// an object "ComponentSingletion_<type name>" under Main::ManagerNode (the scene root while
// that is unset). When the component is destroyed the next access finds or creates another.
#include <string>

#include "core/Main.h"
#include "core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

template <class T>
class ComponentSingletion : public engine::Component {
 public:
  static T& Instance() {
    if (!instance || instance->IsDestroyed()) {
      instance = nullptr;
      if (T* found = engine::World::Get().FindComponent<T>()) {
        instance = found;
        static_cast<ComponentSingletion<T>*>(found)->Init();
      } else {
        InitSingletion(Main::ManagerNode.Get());
      }
    }
    return *instance;
  }

  static void InitSingletion(engine::SceneObject* parent) {
    InitSingletion(parent ? &parent->GetTransform() : nullptr);
  }
  static void InitSingletion(engine::Transform* parent) {
    if (instance) return;
    engine::SceneObject& object =
        engine::World::Get().CreateObject("ComponentSingletion_" + TypeName<T>());
    T& component = object.AddComponent<T>();
    instance = &component;
    object.GetTransform().SetParent(parent, false);
    static_cast<ComponentSingletion<T>&>(component).Init();
  }

 protected:
  virtual void Init() {}

 private:
  static inline engine::Ref<T> instance;
};
