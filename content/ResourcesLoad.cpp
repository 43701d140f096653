/*
 * Loads assets by path through the kind's loadResource, either at once or in a routine run by the
 * manager. A direct load that succeeds is also held in m_CacheMap until its path is unloaded.
 */
#include "content/ResourcesLoad.h"

#include "content/AssetManager.h"
#include "content/AssetOperation.h"

AssetObject ResourcesLoad::Load(const std::string& path, const std::string& /*assetName*/,
                                const AssetKind& kind) {
  AssetObject asset = kind.loadResource(path);
  if (asset) m_CacheMap[path] = asset;
  return asset;
}

engine::RoutineHandle ResourcesLoad::LoadAsync(const std::string& path,
                                               const std::string& /*assetName*/,
                                               const AssetKind& kind, RequestAction progressAction,
                                               RequestAction completed) {
  return m_Manager->StartRoutine(
      AsyncLoad(path, &kind, std::move(progressAction), std::move(completed)));
}

// path is taken by value so that the coroutine frame owns it across suspensions. kind is only a
// pointer, so the AssetKind must outlive the routine.
engine::Routine ResourcesLoad::AsyncLoad(std::string path, const AssetKind* kind,
                                         RequestAction progressAction, RequestAction completed) {
  auto op = std::make_shared<AssetOperation>("ResourceRequest(" + path + ")",
                                             [path, kind] { return kind->loadResource(path); });
  AssetRequestBase request{{}, op, 1, 1};
  co_await PollOperation(op, request, progressAction);
  request.Remaining = 0;
  // The result is not tested here: completed runs for an empty asset too, and the receiver has to
  // check.
  request.Asset = op->Result();
  completed(request);
}

void ResourcesLoad::UnLoad(const std::string& asset) {
  m_CacheMap.erase(asset);
}

void ResourcesLoad::UnLoadAll() {
  m_CacheMap.clear();
}
