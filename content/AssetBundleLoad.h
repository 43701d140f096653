#pragma once
// Loads assets out of bundles, loading each bundle's dependencies first as the manifest lists
// them. The manifest is "Bundles/AssetBundles.json" under the resource roots; bundle folders
// sit beside it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/AssetBundle.h"
#include "content/IAssetLoad.h"

class AssetManager;

class AssetBundleLoad : public IAssetLoad<AssetManager> {
 public:
  static constexpr const char* kManifestPath = "Bundles/AssetBundles";

  AssetManager* Manager() const override { return m_Manager; }
  void Init(AssetManager& manager) override;
  void UnLoad(const std::string& asset) override;
  void UnLoadAll() override;

  bool IsLoaded(const std::string& bundleName) const { return m_AssetMap.count(bundleName) > 0; }
  // Every bundle bundleName needs, dependencies of dependencies first, each once.
  std::vector<std::string> Dependencies(const std::string& bundleName) const;

 protected:
  AssetObject Load(const std::string& bundleName, const std::string& assetName,
                   const AssetKind& kind) override;
  engine::RoutineHandle LoadAsync(const std::string& bundleName, const std::string& assetName,
                                  const AssetKind& kind, RequestAction progressAction,
                                  RequestAction completed) override;

 private:
  using Manifest = std::map<std::string, std::vector<std::string>>;

  void LoadManifest();
  void LoadBundle(const std::string& bundleName);
  void AddBundle(const std::string& name, std::shared_ptr<AssetBundle> bundle);
  std::shared_ptr<AssetOperation> OpenAsync(const std::string& name) const;
  void ReportMissing(const std::string& bundleName, const std::string& assetName) const;
  engine::Routine LoadAssetRoutine(std::string bundleName, std::string assetName,
                                   const AssetKind* kind, RequestAction progressAction,
                                   RequestAction completed);
  engine::Routine LoadBundleAsync(std::string bundleName, AssetRequestBase& request,
                                  RequestAction progressAction);
  engine::Routine LoadDependenciesAsync(std::string bundleName, RequestAction progressAction,
                                        RequestAction completed);

  std::string m_AssetBundlePath;  // joined directly in front of a bundle name
  std::optional<Manifest> m_Manifest;
  std::map<std::string, std::shared_ptr<AssetBundle>> m_AssetMap;
  AssetManager* m_Manager = nullptr;
};
