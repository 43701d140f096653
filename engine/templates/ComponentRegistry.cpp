/*
 * Keeps two tables, name to entry and C++ type to name, so templates can look a component up by
 * its name and live components can be traced back to the same entry.
 */
#include "engine/templates/ComponentRegistry.h"

#include <map>

namespace engine {
namespace {

struct Tables {
  std::map<std::string, ComponentRegistry::Entry, std::less<>> byName;
  std::map<std::type_index, std::string> nameOf;
};

Tables& T() {
  static Tables tables;
  return tables;
}

}  // namespace

void ComponentRegistry::Add(std::type_index type, Entry entry) {
  // Stored first, since the next line moves the entry away.
  T().nameOf[type] = entry.name;
  T().byName[entry.name] = std::move(entry);
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  auto it = T().byName.find(name);
  return it == T().byName.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::FindFor(const Component& component) {
  auto it = T().nameOf.find(typeid(component));
  return it == T().nameOf.end() ? nullptr : Find(it->second);
}

}  // namespace engine
