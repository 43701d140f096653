#pragma once
// A loaded asset of any type (the engine's "object"), typed at run time so untyped loads and
// request records can carry it and hand it back as the type it really is.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/resources/Resources.h"

class AssetObject {
 public:
  AssetObject() = default;
  template <class T>
  AssetObject(std::shared_ptr<T> object) : object_(std::move(object)), type_(typeid(T)) {}

  // The asset when it is a T, else null.
  template <class T>
  std::shared_ptr<T> As() const {
    return object_ && type_ == typeid(T) ? std::static_pointer_cast<T>(object_) : nullptr;
  }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const AssetObject& o) const { return object_ == o.object_; }

 private:
  std::shared_ptr<void> object_;
  std::type_index type_ = typeid(void);
};

// What a load needs to know about an asset type, erased so that loaders can be virtual.
struct AssetKind {
  std::vector<std::string> extensions;
  // Through engine::Resources (the built-in tree, cached for the run).
  AssetObject (*loadResource)(std::string_view resourcePath);
  // One file, outside the resource tree (bundles).
  AssetObject (*loadFile)(const std::string& file, const std::string& assetName);

  template <class T>
  static const AssetKind& Of() {
    static const AssetKind kind{
        engine::ResourceType<T>::Extensions(),
        [](std::string_view path) { return AssetObject(engine::Resources::Load<T>(path)); },
        [](const std::string& file, const std::string& name) {
          return AssetObject(engine::ResourceType<T>::Load(file, name));
        }};
    return kind;
  }
};
