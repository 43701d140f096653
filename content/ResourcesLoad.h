#pragma once
// Loads from the built-in resource tree through engine::Resources.
#include <map>
#include <string>

#include "content/IAssetLoad.h"

class AssetManager;

class ResourcesLoad : public IAssetLoad<AssetManager> {
 public:
  AssetManager* Manager() const override { return m_Manager; }
  void Init(AssetManager& manager) override { m_Manager = &manager; }
  void UnLoad(const std::string& asset) override;
  void UnLoadAll() override;

 protected:
  AssetObject Load(const std::string& path, const std::string& assetName,
                   const AssetKind& kind) override;
  engine::RoutineHandle LoadAsync(const std::string& path, const std::string& assetName,
                                  const AssetKind& kind, RequestAction progressAction,
                                  RequestAction completed) override;

 private:
  static engine::Routine AsyncLoad(std::string path, const AssetKind* kind,
                                   RequestAction progressAction, RequestAction completed);

  // What this loader has handed out, by path; unloading drops our hold on it (the engine's
  // cache keeps assets for the run).
  std::map<std::string, AssetObject> m_CacheMap;
  AssetManager* m_Manager = nullptr;
};
