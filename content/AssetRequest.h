#pragma once
// The record handed to progress and completion callbacks of asynchronous loads.
#include <memory>
#include <string>

#include "content/AssetObject.h"
#include "core/EventAction.h"

class AssetOperation;

template <class T>
using AssetAction = EventAction<T>;

struct AssetRequestBase {
  AssetObject Asset;  // set once loaded
  std::shared_ptr<AssetOperation> CurrentAsyncOperation;
  int Total = 0;      // steps of the load
  int Remaining = 0;  // steps not finished

  // "CurrentAsyncOperation:{0} Total:{1} Remaining:{2}"
  std::string ToString() const;
};

template <class T>
struct AssetRequestParam {
  std::shared_ptr<T> Asset;
  std::shared_ptr<AssetOperation> CurrentAsyncOperation;
  int Total = 0;
  int Remaining = 0;

  AssetRequestParam() = default;
  // Keeps the asset only when it is a T.
  explicit AssetRequestParam(const AssetRequestBase& r)
      : Asset(r.Asset.As<T>()),
        CurrentAsyncOperation(r.CurrentAsyncOperation),
        Total(r.Total),
        Remaining(r.Remaining) {}
  operator AssetRequestBase() const {
    return {AssetObject(Asset), CurrentAsyncOperation, Total, Remaining};
  }
  std::string ToString() const { return AssetRequestBase(*this).ToString(); }
};
