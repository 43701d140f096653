/*
 * Keeps one table of 32 layer names shared by lookups in both directions.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[5] = "UI";
    n[8] = "Entity";
    return n;
  }();
  return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  const auto& names = Names();
  // Unnamed layers are skipped, so an empty name gives -1; if two layers share a name, the lower
  // index wins.
  for (int i = 0; i < 32; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

// An index outside 0..31 is ignored.
void Layers::Define(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

}  // namespace engine
