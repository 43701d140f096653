#pragma once
// Loads content by resource path ("Configs/LevelConfig", "Prefabs/UIPrefabs/MainMenuPage"):
// relative to the resource roots, without extension; each asset type names the extensions it
// accepts. Loads are cached for the whole run (a missing path is remembered too, and logged
// once). Paths that try to leave the roots ("..", absolute) are refused.
//
// An asset type T opts in by specialising ResourceType<T>:
//   static constexpr const char* kName;                 // for logs and the cache key
//   static std::vector<std::string> Extensions();      // tried in order, e.g. {".json"}
//   static std::shared_ptr<T> Load(const std::string& file, const std::string& resourcePath);
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/routine/Wait.h"

namespace engine {

template <class T>
struct ResourceType;

struct TextAsset {
  std::string text;
};

template <>
struct ResourceType<TextAsset> {
  static constexpr const char* kName = "text";
  static std::vector<std::string> Extensions() { return {".json", ".txt", ""}; }
  static std::shared_ptr<TextAsset> Load(const std::string& file, const std::string& resourcePath);
};

class Resources {
 public:
  // Searched in order; the launcher sets the source tree and the build's generated folder.
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& Roots();

  // The file for a resource path and extension list, or nothing (invalid or missing).
  static std::optional<std::string> Resolve(std::string_view resourcePath,
                                            const std::vector<std::string>& extensions);
  static bool IsSafePath(std::string_view resourcePath);

  template <class T>
  static std::shared_ptr<T> Load(std::string_view resourcePath) {
    std::string path(resourcePath);
    std::shared_ptr<void>* cached = Cached(typeid(T), path);
    if (cached) return std::static_pointer_cast<T>(*cached);
    std::shared_ptr<T> loaded;
    if (auto file = Resolve(path, ResourceType<T>::Extensions())) {
      loaded = ResourceType<T>::Load(*file, path);
    } else {
      ReportMissing(ResourceType<T>::kName, path);
    }
    Store(typeid(T), path, loaded);
    return loaded;
  }

  // Completes in a later frame: co_await Resources::LoadAsync<T>(path) yields the asset.
  template <class T>
  struct AsyncLoad {
    std::string path;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
      detail::Park(h, WaitKind::NextFrame, 0, nullptr, nullptr);
    }
    std::shared_ptr<T> await_resume() const { return Load<T>(path); }
  };
  template <class T>
  static AsyncLoad<T> LoadAsync(std::string_view resourcePath) {
    return {std::string(resourcePath)};
  }

  // Drops every cached asset (tests that rewrite resources between loads).
  static void ClearCache();

 private:
  static std::shared_ptr<void>* Cached(std::type_index type, const std::string& path);
  static void Store(std::type_index type, const std::string& path, std::shared_ptr<void> asset);
  static void ReportMissing(const char* kind, const std::string& path);
};

}  // namespace engine
