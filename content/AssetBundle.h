#pragma once
// One opened bundle: a folder of asset files named by asset name (a bundle "file" in the
// manifest's folder; format in resources/README.md). Assets loaded from it are kept until the
// bundle is unloaded.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "content/AssetObject.h"

class AssetBundle {
 public:
  // Null (logged) when the folder does not exist.
  static std::shared_ptr<AssetBundle> Open(const std::string& folder);

  explicit AssetBundle(std::string folder) : folder_(std::move(folder)) {}
  // Empty when the bundle has no such asset of that type.
  AssetObject LoadAsset(const std::string& assetName, const AssetKind& kind);

 private:
  std::string folder_;
  std::map<std::pair<std::string, const AssetKind*>, AssetObject> loaded_;
};
