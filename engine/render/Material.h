#pragma once
// How a sprite's pixels are shaded. SDL's renderer has no shaders, so the few looks we need
// are fixed: the texture as it is, or a desaturated copy of it (Texture::Grey). Loaded by
// resource path from resources/Materials/<Name>.json: {"shading": "Default" | "Grey"}.
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace engine {

enum class Shading { Default = 0, Grey = 1 };

struct Material {
  std::string path;  // resource path, how templates refer to it
  Shading shading = Shading::Default;
};

template <>
struct ResourceType<Material> {
  static constexpr const char* kName = "material";
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<Material> Load(const std::string& file, const std::string& resourcePath);
};

}  // namespace engine
