#pragma once
// The SDL renderer that textures are uploaded to, and its lifetime. SDL frees every texture of
// a renderer when the renderer goes, so a texture handle is only ours to destroy while the
// device that made it is still open. Each opening gets a new generation; handles from an older
// generation are stale and are dropped without touching SDL.
#include <cstdint>
#include <functional>

struct SDL_Renderer;

namespace engine {

class RenderDevice {
 public:
  static void Open(SDL_Renderer* renderer);
  // Runs the close listeners, then forgets the renderer. Called before the renderer goes.
  static void Close();
  static bool IsOpen() { return renderer_ != nullptr; }
  static SDL_Renderer* Get() { return renderer_; }
  static uint32_t Generation() { return generation_; }
  // Work that must happen while the renderer still exists (the debug GUI's shutdown).
  static void AddCloseListener(std::function<void()> listener);

 private:
  static inline SDL_Renderer* renderer_ = nullptr;
  static inline uint32_t generation_ = 0;
};

}  // namespace engine
