/*
 * Opens the bundles a JSON manifest describes, dependencies first, and loads assets out of them,
 * either at once or in routines that report progress. Init has to come first: it sets the manager
 * that runs the routines and, through the manifest, the folder that bundle paths start with. Both
 * ways take their order from Dependencies and put opened bundles into m_AssetMap, so a bundle
 * opened by one serves the other.
 */
#include "content/AssetBundleLoad.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>

#include "content/AssetManager.h"
#include "content/AssetOperation.h"
#include "engine/files/Files.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace {

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes of non-ASCII text can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Manifest text → bundle name → the bundles it depends on; an error text on a bad shape.
std::optional<std::map<std::string, std::vector<std::string>>> ParseManifest(
    const std::string& text, std::string& error) {
  engine::json::Json j;
  if (!engine::json::Parse(text, j, &error)) return std::nullopt;
  if (!j.is_object()) {
    error = "expected an object of bundle names";
    return std::nullopt;
  }
  std::map<std::string, std::vector<std::string>> manifest;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::vector<std::string>& deps = manifest[it.key()];
    // An empty array passes too, since all_of is true for no elements; that is how a bundle
    // without dependencies is written.
    bool names = it.value().is_array() &&
                 std::all_of(it.value().begin(), it.value().end(),
                             [](const engine::json::Json& d) { return d.is_string(); });
    if (!names) {
      error = "bundle \"" + it.key() + "\" needs an array of bundle names";
      return std::nullopt;
    }
    for (const auto& d : it.value()) deps.push_back(d.get<std::string>());
  }
  return manifest;
}

}  // namespace

void AssetBundleLoad::Init(AssetManager& manager) {
  m_Manager = &manager;
  LoadManifest();
}

void AssetBundleLoad::LoadManifest() {
  // The text is set ahead of each step that can fail, so the log below names the step that stopped
  // the load.
  std::string error = "no manifest \"" + std::string(kManifestPath) + ".json\"";
  if (auto file = engine::Resources::Resolve(kManifestPath, {".json"})) {
    error = "cannot read " + *file;
    if (auto text = engine::Files::ReadAll(*file)) m_Manifest = ParseManifest(*text, error);
    if (m_Manifest) {
      // Keeps the trailing slash, so bundle names can be appended directly: "a/b/list.json" gives
      // "a/b/".
      m_AssetBundlePath = file->substr(0, file->find_last_of('/') + 1);
      return;
    }
    error = *file + ": " + error;
  }
  engine::Log::Error("bundles: {}", error);
  engine::Log::Error("ABManagerLoadError");
}

std::vector<std::string> AssetBundleLoad::Dependencies(const std::string& bundleName) const {
  std::vector<std::string> order;
  if (!m_Manifest) return order;
  // Starting with the bundle itself keeps it out of its own list, even when a dependency leads
  // back to it.
  std::set<std::string> seen{bundleName};
  // Depth first, each bundle after what it needs; a cycle is cut where it closes.
  auto visit = [&](const auto& self, const std::string& name) -> void {
    auto it = m_Manifest->find(name);
    // A name the manifest lacks ends the descent, but the bundle that asked for it still lists it.
    if (it == m_Manifest->end()) return;
    for (const std::string& dep : it->second) {
      if (!seen.insert(dep).second) continue;
      self(self, dep);
      // Added after the recursion, so deeper needs come first: if a needs b and c, and b needs c,
      // the order is c, b.
      order.push_back(dep);
    }
  };
  // The lambda receives itself as an argument because an auto variable cannot be used in its own
  // initializer.
  visit(visit, bundleName);
  return order;
}

void AssetBundleLoad::AddBundle(const std::string& name, std::shared_ptr<AssetBundle> bundle) {
  // A bundle that did not open is left out, so Load and LoadAssetRoutine can use a found entry
  // without a null check.
  if (bundle) m_AssetMap[name] = std::move(bundle);
}

void AssetBundleLoad::LoadBundle(const std::string& bundleName) {
  if (IsLoaded(bundleName)) return;
  std::string name = Lower(bundleName);
  // A dependency that fails to open is logged and passed over; the bundle itself is still opened.
  for (const std::string& dep : Dependencies(name))
    if (!IsLoaded(dep)) AddBundle(dep, AssetBundle::Open(m_AssetBundlePath + dep));
  AddBundle(name, AssetBundle::Open(m_AssetBundlePath + name));
}

void AssetBundleLoad::ReportMissing(const std::string& bundleName,
                                    const std::string& assetName) const {
  engine::Log::Error("加载资源包出错: BundleName:{} AssetName:{}", bundleName, assetName);
}

// The lookup uses the name as given while bundles are stored lower-cased, so bundle names
// must be lower case already (as the manifest's are).
AssetObject AssetBundleLoad::Load(const std::string& bundleName, const std::string& assetName,
                                  const AssetKind& kind) {
  LoadBundle(bundleName);
  auto it = m_AssetMap.find(bundleName);
  if (it == m_AssetMap.end()) {
    ReportMissing(bundleName, assetName);
    return {};
  }
  return it->second->LoadAsset(assetName, kind);
}

std::shared_ptr<AssetOperation> AssetBundleLoad::OpenAsync(const std::string& name) const {
  std::string folder = m_AssetBundlePath + name;
  return std::make_shared<AssetOperation>("AssetBundleCreateRequest(" + name + ")", [folder] {
    return AssetObject(AssetBundle::Open(folder));
  });
}

engine::RoutineHandle AssetBundleLoad::LoadAsync(const std::string& bundleName,
                                                 const std::string& assetName,
                                                 const AssetKind& kind,
                                                 RequestAction progressAction,
                                                 RequestAction completed) {
  // The names are copied into the routine, but kind travels as a pointer, so the caller's
  // AssetKind must outlive the load.
  return m_Manager->StartRoutine(LoadAssetRoutine(bundleName, assetName, &kind,
                                                  std::move(progressAction), std::move(completed)));
}

engine::Routine AssetBundleLoad::LoadAssetRoutine(std::string bundleName, std::string assetName,
                                                  const AssetKind* kind,
                                                  RequestAction progressAction,
                                                  RequestAction completed) {
  AssetRequestBase request;
  co_await LoadBundleAsync(bundleName, request, progressAction);
  auto it = m_AssetMap.find(bundleName);
  if (it == m_AssetMap.end()) {
    ReportMissing(bundleName, assetName);
    // Ends without calling completed; here the log entry is the only sign of failure.
    co_return;
  }
  // This shared pointer keeps the bundle alive if UnLoad erases its map entry while the routine is
  // suspended.
  std::shared_ptr<AssetBundle> bundle = it->second;
  auto op = std::make_shared<AssetOperation>(
      "AssetBundleRequest(" + bundleName + "/" + assetName + ")",
      [bundle, assetName, kind] { return bundle->LoadAsset(assetName, *kind); });
  // With two dependencies to open, Total is 3 after LoadBundleAsync and becomes 4 here.
  request.Total += 1;  // the asset itself is the last step
  request.Remaining = 1;
  co_await PollOperation(op, request, progressAction);
  request.Remaining = 0;
  request.Asset = op->Result();
  completed(request);
}

engine::Routine AssetBundleLoad::LoadBundleAsync(std::string bundleName, AssetRequestBase& request,
                                                 RequestAction progressAction) {
  // An open bundle leaves request untouched, so the asset is the only step the caller adds.
  if (IsLoaded(bundleName)) co_return;
  std::string name = Lower(bundleName);
  // The dependencies' reports count the bundle itself as one more step.
  auto copy = [&request](const AssetRequestBase& deps) {
    request.CurrentAsyncOperation = deps.CurrentAsyncOperation;
    request.Total = deps.Total + 1;
    request.Remaining = deps.Remaining + 1;
  };
  // The lambdas refer to locals of this routine, which stay valid because its frame is suspended
  // here until the dependencies are done. When none need opening, only the second one runs, and 0
  // + 1 makes both Total and Remaining 1 for the bundle itself.
  co_await LoadDependenciesAsync(name, RequestAction([&](AssetRequestBase deps) {
                                   copy(deps);
                                   progressAction(request);
                                 }),
                                 RequestAction([&](AssetRequestBase deps) { copy(deps); }));
  auto op = OpenAsync(name);
  co_await PollOperation(op, request, progressAction);
  AddBundle(name, op->Result().As<AssetBundle>());
  request.Remaining = 0;
}

engine::Routine AssetBundleLoad::LoadDependenciesAsync(std::string bundleName,
                                                       RequestAction progressAction,
                                                       RequestAction completed) {
  // A queue per load, so loads running side by side do not take each other's bundles.
  std::deque<std::string> queue;
  for (const std::string& dep : Dependencies(bundleName))
    if (!IsLoaded(dep)) queue.push_back(dep);
  AssetRequestBase request;
  // Total stays fixed from here, while Remaining follows the queue.
  request.Total = request.Remaining = static_cast<int>(queue.size());
  while (!queue.empty()) {
    std::string dep = queue.front();
    queue.pop_front();
    auto op = OpenAsync(dep);
    // Set after the pop, so the bundle being opened is not counted: with two queued, Remaining is
    // 1 during the first and 0 during the second.
    request.Remaining = static_cast<int>(queue.size());
    co_await PollOperation(op, request, progressAction);
    AddBundle(dep, op->Result().As<AssetBundle>());
  }
  request.Remaining = 0;
  completed(request);
}

void AssetBundleLoad::UnLoad(const std::string& asset) {
  // Needs the name as stored, in lower case; an unknown name does nothing. Dependencies opened
  // along with the bundle stay loaded.
  m_AssetMap.erase(asset);
}

void AssetBundleLoad::UnLoadAll() {
  // The manifest and its folder are kept, so bundles can be loaded again without another Init.
  m_AssetMap.clear();
}
