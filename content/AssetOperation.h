#pragma once
// A load that finishes in a later frame, polled by the routine waiting on it. The engine's
// loads complete at once; this gives asynchronous loads their frame of latency, so callers
// see at least one progress report before completion, as with a streamed load.
#include <functional>
#include <memory>
#include <string>

#include "content/AssetObject.h"
#include "content/AssetRequest.h"
#include "engine/routine/Routine.h"

class AssetOperation {
 public:
  AssetOperation(std::string description, std::function<AssetObject()> work);

  // False in the frame the load started; from the next frame on the work has run.
  bool IsDone();
  const AssetObject& Result() const { return result_; }
  const std::string& Description() const { return description_; }

 private:
  std::string description_;
  std::function<AssetObject()> work_;
  int64_t startFrame_;
  bool done_ = false;
  AssetObject result_;
};

// Reports request to progress once per frame until op is done; request.CurrentAsyncOperation
// is set to op first.
engine::Routine PollOperation(std::shared_ptr<AssetOperation> op, AssetRequestBase& request,
                              AssetAction<AssetRequestBase> progress);
