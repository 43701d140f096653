/*
 * Turns typed load calls into calls on two protected virtuals, Load and LoadAsync, which a derived
 * loader implements. The wanted type travels as an AssetKind. A direct load casts the erased
 * result back with As<T>, while an async load wraps its callbacks so that they receive an
 * AssetRequestParam<T>. ResourcesLoad starts its routines on the manager given to Init, so Init
 * has to come before an async load.
 */
#pragma once
// The loader interface behind AssetManager. The typed operations are templates over the
// erased ones, since a virtual function cannot be a template.
#include <memory>
#include <string>

#include "content/AssetObject.h"
#include "content/AssetRequest.h"
#include "engine/routine/Routine.h"
#include "engine/templates/Template.h"

template <class TManager>
class IAssetLoad {
 public:
  using RequestAction = AssetAction<AssetRequestBase>;

  virtual ~IAssetLoad() = default;

  virtual TManager* Manager() const = 0;
  virtual void Init(TManager& manager) = 0;

  // Untyped loads read object templates, the engine's general loadable object.
  AssetObject LoadAsset(const std::string& path, const std::string& assetName) {
    return Load(path, assetName, AssetKind::Of<engine::Template>());
  }
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& path, const std::string& assetName) {
    // The kind and the cast must name the same T, since the virtual call between them carries no
    // static type.
    return Load(path, assetName, AssetKind::Of<T>()).template As<T>();
  }
  engine::RoutineHandle LoadAssetAsync(const std::string& path, const std::string& assetName,
                                       RequestAction progressAction, RequestAction completed) {
    return LoadAsync(path, assetName, AssetKind::Of<engine::Template>(), std::move(progressAction),
                     std::move(completed));
  }
  template <class T>
  engine::RoutineHandle LoadAssetAsync(const std::string& path, const std::string& assetName,
                                       AssetAction<AssetRequestParam<T>> progressAction,
                                       AssetAction<AssetRequestParam<T>> completed) {
    return LoadAsync(path, assetName, AssetKind::Of<T>(), Typed(std::move(progressAction)),
                     Typed(std::move(completed)));
  }

  // asset: a resource path (built-in loader) or a bundle name (bundle loader).
  virtual void UnLoad(const std::string& asset) = 0;
  virtual void UnLoadAll() = 0;

 protected:
  // An implementation may ignore assetName; ResourcesLoad finds the asset by path alone.
  virtual AssetObject Load(const std::string& path, const std::string& assetName,
                           const AssetKind& kind) = 0;
  virtual engine::RoutineHandle LoadAsync(const std::string& path, const std::string& assetName,
                                          const AssetKind& kind, RequestAction progressAction,
                                          RequestAction completed) = 0;

 private:
  template <class T>
  static RequestAction Typed(AssetAction<AssetRequestParam<T>> action) {
    // An empty callback stays empty instead of becoming a wrapper that tests as set.
    if (!action) return {};
    // The lambda holds its own copy of action, because the request can finish long after the
    // caller's arguments are gone.
    return RequestAction(
        [action](AssetRequestBase request) { action(AssetRequestParam<T>(request)); });
  }
};
