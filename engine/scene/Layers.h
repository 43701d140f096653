#pragma once
// Named layers (0..31) for ray-cast masks and drawing. "Default" = 0, "UI" = 5, "Entity" = 8
// are built in; the game may name more.
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static void Define(int layer, std::string name);
  static unsigned Mask(std::string_view name) {
    int l = NameToLayer(name);
    return l < 0 ? 0u : 1u << l;
  }
};

}  // namespace engine
