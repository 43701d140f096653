/*
 * Defers a piece of work until it is polled in a later frame, with a routine that does the
 * polling.
 */
#include "content/AssetOperation.h"

#include "engine/routine/Wait.h"
#include "engine/time/Time.h"

AssetOperation::AssetOperation(std::string description, std::function<AssetObject()> work)
    : description_(std::move(description)),
      work_(std::move(work)),
      startFrame_(engine::Time::FrameCount()) {}

bool AssetOperation::IsDone() {
  if (!done_ && engine::Time::FrameCount() > startFrame_) {
    result_ = work_();
    // Releases whatever the function captured; done_ prevents a second call.
    work_ = nullptr;
    done_ = true;
  }
  return done_;
}

// request is held by reference across frames, so it must outlive the routine.
engine::Routine PollOperation(std::shared_ptr<AssetOperation> op, AssetRequestBase& request,
                              AssetAction<AssetRequestBase> progress) {
  request.CurrentAsyncOperation = op;
  while (!op->IsDone()) {
    progress(request);
    co_await engine::Wait::NextFrame();
  }
}
