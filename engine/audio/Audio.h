#pragma once
// The audio device. The application opens it once at start-up (SDL_AUDIODRIVER chooses the
// driver; "dummy" works without sound hardware) and closes it before SDL shuts down. When it
// cannot be opened one warning is logged and every source plays silently, keeping time as if
// it played, so logic that waits for a clip's length still works.
namespace engine {

class Audio {
 public:
  // True when a device is open. After a failure, further calls return false without logging.
  static bool Open();
  // Stops every sound and closes the device (safe when it is not open).
  static void Close();
  static bool IsOpen();
  // Mixer channels currently allocated (the pool grows when every channel is busy).
  static int ChannelCount();
};

}  // namespace engine
