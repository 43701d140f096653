/*
 * Maps a resource path to a file under an ordered list of roots and remembers each result by asset
 * type and path. Roots and cache share one state object, built on first use. The header's Load
 * template asks Cached first, then calls Resolve and the type's own loader, and passes the outcome
 * to Store even when it is null.
 */
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

struct State {
  std::vector<std::string> roots;
  // Values are type-erased; the type in the key is what makes the cast back to T in Load valid.
  // One path loaded as two types gives two entries.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

State& S() {
  static State state = [] {
    // The two variables add roots in this order, so the first one wins a clash; the default folder
    // is used only when neither holds a non-empty value.
    State s;
    if (const char* r = std::getenv("REDSLICE_RESOURCES"); r && *r) s.roots.emplace_back(r);
    if (const char* g = std::getenv("REDSLICE_GENERATED"); g && *g) s.roots.emplace_back(g);
    if (s.roots.empty()) s.roots.emplace_back("resources");
    return s;
  }();
  return state;
}

}  // namespace

std::shared_ptr<TextAsset> ResourceType<TextAsset>::Load(const std::string& file,
                                                         const std::string& resourcePath) {
  auto text = Files::ReadAll(file);
  if (!text) {
    Log::Error("resources: cannot read {} ({})", resourcePath, file);
    return nullptr;
  }
  return std::make_shared<TextAsset>(TextAsset{std::move(*text)});
}

void Resources::SetRoots(std::vector<std::string> roots) {
  S().roots = std::move(roots);
  // Cached assets and remembered misses came from the old roots.
  S().cache.clear();
}

const std::vector<std::string>& Resources::Roots() {
  return S().roots;
}

// Compares whole steps between slashes: "a/../b" is refused at its second step, while "a..b" is a
// single ordinary step and passes.
bool Resources::IsSafePath(std::string_view resourcePath) {
  if (resourcePath.empty() || resourcePath.front() == '/' ||
      resourcePath.find('\\') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= resourcePath.size()) {
    size_t slash = resourcePath.find('/', start);
    std::string_view step = resourcePath.substr(start, slash - start);
    if (step == ".." || step == ".") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> Resources::Resolve(std::string_view resourcePath,
                                              const std::vector<std::string>& extensions) {
  if (!IsSafePath(resourcePath)) {
    Log::Error("resources: refused path \"{}\"", resourcePath);
    return std::nullopt;
  }
  // Root order outranks extension order: a match on the last extension in the first root beats the
  // first extension in the second.
  for (const std::string& root : S().roots) {
    for (const std::string& ext : extensions) {
      std::string file = root + "/" + std::string(resourcePath) + ext;
      if (Files::Exists(file)) return file;
    }
  }
  return std::nullopt;
}

// Null means the path was never tried for this type; a pointer to an empty shared_ptr means it was
// tried and failed.
std::shared_ptr<void>* Resources::Cached(std::type_index type, const std::string& path) {
  auto it = S().cache.find({type, path});
  return it == S().cache.end() ? nullptr : &it->second;
}

void Resources::Store(std::type_index type, const std::string& path, std::shared_ptr<void> asset) {
  S().cache[{type, path}] = std::move(asset);
}

void Resources::ReportMissing(const char* kind, const std::string& path) {
  Log::Warning("resources: missing {} \"{}\"", kind, path);
}

void Resources::ClearCache() {
  S().cache.clear();
}

}  // namespace engine
