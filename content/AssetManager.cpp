/*
 * Routes asset loads to one of two loaders and times and logs them. SetLoadType picks the current
 * loader, and Init must run it first because loads go straight through m_CurrentLoad.
 */
#include "content/AssetManager.h"

#include <fmt/format.h>

#include "content/AssetBundleLoad.h"
#include "content/ResourcesLoad.h"
#include "core/LoopManager.h"
#include "core/SceneObjectPool.h"
#include "engine/log/Log.h"

void AssetManager::Init() {
  SetLoadType(AssetLoadType::Resources);
  SceneObjectPool::LoadTemplate = [](const std::string& path) {
    return AssetManager::Instance().LoadAsset<engine::Template>(path);
  };
}

void AssetManager::SetLoadType(AssetLoadType type) {
  m_LoadType = type;
  // A first selection inserts a null entry here; being a reference, the assignment below fills the
  // map itself.
  std::shared_ptr<Loader>& loader = m_LoadMap[type];
  if (!loader) {
    if (type == AssetLoadType::AssetBundle) {
      loader = std::make_shared<AssetBundleLoad>();
    } else {
      loader = std::make_shared<ResourcesLoad>();
    }
    loader->Init(*this);
  }
  m_CurrentLoad = loader;
}

void AssetManager::UnLoad(const std::string& asset) {
  for (auto& [type, loader] : m_LoadMap) loader->UnLoad(asset);
}

// With the map emptied, a later SetLoadType builds a new loader, even for the same mode.
void AssetManager::UnLoadAll() {
  for (auto& [type, loader] : m_LoadMap) loader->UnLoadAll();
  m_LoadMap.clear();
}

engine::RoutineHandle AssetManager::StartRoutine(engine::Routine routine) {
  return LoopManager::Instance().StartRoutine(std::move(routine));
}

void AssetManager::DeLog(std::string_view content) const {
  engine::Log::Info("<color=#ff99ff>AssetManager->{}</color>", content);
}

// Counts from the m_Stopwatch set by the typed LoadAsset; the cast truncates, so 2.9 ms logs as
// 2ms.
void AssetManager::LogLoadTime(const std::string& assetPath, const std::string& assetName) const {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_Stopwatch);
  DeLog(fmt::format("LoadAsset: AssetPath:{} AssetName:{} {}ms", assetPath, assetName, ms.count()));
}
