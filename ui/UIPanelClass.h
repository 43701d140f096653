#pragma once
// Panel classes by name. A panel class registers once at start-up under its class name,
// which makes it a template component (factory + field list) and gives the generic forms of
// the UI manager their key:
//   UIPanelClass::Register<MainMenuPage>("MainMenuPage");
// Its template is then "Prefabs/UIPrefabs/MainMenuPage", whose root carries the component.
#include <string>
#include <utility>

#include "core/TypeName.h"
#include "engine/templates/ComponentRegistry.h"

class UIPanelClass {
 public:
  template <class T>
  static void Register(std::string name) {
    Name<T>() = name;
    engine::ComponentRegistry::Register<T>(std::move(name));
  }
  // The registered name; a class never registered goes by its own type name.
  template <class T>
  static const std::string& NameOf() {
    std::string& name = Name<T>();
    if (name.empty()) name = TypeName<T>();
    return name;
  }

 private:
  template <class T>
  static std::string& Name() {
    static std::string name;
    return name;
  }
};
