/*
 * Reads a material's JSON and maps its "shading" string to a Shading value; each failure ends in
 * the one warning at the bottom and a null result.
 */
#include "engine/render/Material.h"

#include "engine/files/Files.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace engine {

std::shared_ptr<Material> ResourceType<Material>::Load(const std::string& file,
                                                       const std::string& resourcePath) {
  auto text = Files::ReadAll(file);
  json::Json tree;
  std::string error = "unreadable file";
  if (text && json::Parse(*text, tree, &error)) {
    // Stays null when the root is not an object or lacks the key, which leads to the same error as
    // an unknown value.
    const json::Json* shading =
        tree.is_object() && tree.contains("shading") ? &tree["shading"] : nullptr;
    if (shading && *shading == "Default")
      return std::make_shared<Material>(Material{resourcePath, Shading::Default});
    if (shading && *shading == "Grey")
      return std::make_shared<Material>(Material{resourcePath, Shading::Grey});
    error = "\"shading\" must be \"Default\" or \"Grey\"";
  }
  Log::Warning("render: bad material \"{}\" ({}): {}", resourcePath, file, error);
  return nullptr;
}

}  // namespace engine
