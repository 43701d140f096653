#pragma once
// Component types that templates may name: type name → factory and field list.
// Register every template-visible component once at start-up:
//   ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
// The type's fields come from its static Fields() list when it has one.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<Component&(SceneObject&)> add;
    std::function<void(const json::Json&, Component&, const json::Context*)> read;
    std::function<void(const Component&, json::Json&, const json::Context*)> write;
  };

  template <class T>
  static void Register(std::string name) {
    Entry e;
    e.name = name;
    e.add = [](SceneObject& o) -> Component& { return o.AddComponent<T>(); };
    if constexpr (json::HasFields<T>) {
      e.read = [](const json::Json& j, Component& c, const json::Context* ctx) {
        T::Fields().Read(j, static_cast<T&>(c), ctx);
      };
      e.write = [](const Component& c, json::Json& out, const json::Context* ctx) {
        T::Fields().WriteTo(static_cast<const T&>(c), out, ctx);
      };
    } else {
      e.read = [](const json::Json&, Component&, const json::Context*) {};
      e.write = [](const Component&, json::Json& out, const json::Context*) {
        json::MakeObject(out);
      };
    }
    Add(typeid(T), std::move(e));
  }

  static const Entry* Find(std::string_view name);
  static const Entry* FindFor(const Component& component);

 private:
  static void Add(std::type_index type, Entry entry);
};

}  // namespace engine
