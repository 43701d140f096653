#pragma once
// The one entry point for loading object templates and other assets by path, over two
// interchangeable loaders: the built-in resource tree (the mode the game runs in) and bundles
// with a dependency manifest.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/AssetLoadType.h"
#include "content/IAssetLoad.h"
#include "core/Singletion.h"

class AssetManager : public Singletion<AssetManager> {
 public:
  using Loader = IAssetLoad<AssetManager>;

  AssetLoadType LoadType() const { return m_LoadType; }
  // Creates the mode's loader on its first selection and reuses it afterwards.
  void SetLoadType(AssetLoadType type);

  AssetObject LoadAsset(const std::string& assetPath, const std::string& assetName = "") {
    return m_CurrentLoad->LoadAsset(assetPath, assetName);
  }
  // Null when the asset does not exist (the caller reports that); the time taken is logged.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetPath, const std::string& assetName = "") {
    m_Stopwatch = Clock::now();
    std::shared_ptr<T> asset = m_CurrentLoad->LoadAsset<T>(assetPath, assetName);
    LogLoadTime(assetPath, assetName);
    return asset;
  }
  engine::RoutineHandle LoadAssetAsync(const std::string& bundleName, const std::string& assetName,
                                       Loader::RequestAction progressAction,
                                       Loader::RequestAction completed) {
    return m_CurrentLoad->LoadAssetAsync(bundleName, assetName, std::move(progressAction),
                                         std::move(completed));
  }
  template <class T>
  engine::RoutineHandle LoadAssetAsync(const std::string& bundleName, const std::string& assetName,
                                       AssetAction<AssetRequestParam<T>> progressAction,
                                       AssetAction<AssetRequestParam<T>> completed) {
    return m_CurrentLoad->LoadAssetAsync<T>(bundleName, assetName, std::move(progressAction),
                                            std::move(completed));
  }
  void UnLoad(const std::string& asset);
  // Every loader unloads everything and is forgotten; the current one stays in use.
  void UnLoadAll();

  // Runs across frames on the loop object.
  engine::RoutineHandle StartRoutine(engine::Routine routine);
  void DeLog(std::string_view content) const;

  Loader& CurrentLoad() { return *m_CurrentLoad; }

 protected:
  void Init() override;

 private:
  using Clock = std::chrono::steady_clock;
  void LogLoadTime(const std::string& assetPath, const std::string& assetName) const;

  std::map<AssetLoadType, std::shared_ptr<Loader>> m_LoadMap;
  std::shared_ptr<Loader> m_CurrentLoad;
  AssetLoadType m_LoadType = AssetLoadType::Resources;
  Clock::time_point m_Stopwatch;
};
