/*
 * Keeps the current renderer and a generation that rises on both opening and closing, so a
 * handle's generation goes stale at either.
 */
#include "engine/render/RenderDevice.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

std::vector<std::function<void()>>& CloseListeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

}  // namespace

void RenderDevice::Open(SDL_Renderer* renderer) {
  renderer_ = renderer;
  ++generation_;
}

void RenderDevice::Close() {
  if (!renderer_) return;
  std::vector<std::function<void()>> listeners;
  // Swapping first makes listeners run once; one added meanwhile waits for the next close.
  listeners.swap(CloseListeners());
  for (auto& listener : listeners) listener();
  renderer_ = nullptr;
  ++generation_;
}

void RenderDevice::AddCloseListener(std::function<void()> listener) {
  CloseListeners().push_back(std::move(listener));
}

}  // namespace engine
