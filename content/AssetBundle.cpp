/*
 * Serves assets from one folder: Open checks that the folder exists, and LoadAsset reads a file by
 * name and kind, keeping the result for later calls.
 */
#include "content/AssetBundle.h"

#include <filesystem>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    engine::Log::Error("bundles: cannot open bundle {}", folder);
    return nullptr;
  }
  return std::make_shared<AssetBundle>(folder);
}

AssetObject AssetBundle::LoadAsset(const std::string& assetName, const AssetKind& kind) {
  auto key = std::make_pair(assetName, &kind);
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  if (!engine::Resources::IsSafePath(assetName)) {
    engine::Log::Error("bundles: refused asset name \"{}\" in {}", assetName, folder_);
    return {};
  }
  AssetObject asset;
  // The first extension with an existing file decides; if that file fails to load, the rest are
  // not tried.
  for (const std::string& ext : kind.extensions) {
    std::string file = folder_ + "/" + assetName + ext;
    if (engine::Files::Exists(file)) {
      asset = kind.loadFile(file, assetName);
      break;
    }
  }
  // A failed load is not kept, so the next call looks on disk again.
  if (asset) loaded_[key] = asset;
  return asset;
}
