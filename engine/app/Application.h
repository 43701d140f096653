#pragma once
// The frame loop. One frame, in order:
//   1. pump window and input events; raise pause / focus / quit on components
//   2. fixed steps (accumulated scaled time; FixedUpdate, then the Physics hooks)
//   3. Update of running components (pending Starts first)
//   4. routines waiting on the next frame, on time or on a condition
//   5. Animate hooks (tweens), then LateUpdate
//   6. clear, Draw hooks (scene), DrawUI hooks (canvases by sort order)
//   7. routines waiting for the end of the frame
//   8. BeginOverlay hooks, OnGUI of components, EndOverlay hooks (debug GUI)
//   9. screenshots due this frame, present, deferred destruction
//  10. pace to the target frame rate (windowed) and advance the clock
// Headless runs draw offscreen and step a fixed 1/targetFrameRate per frame without sleeping,
// so runs are deterministic and fast. They draw only the frames someone looks at (screenshot
// frames) unless drawAll asks for every frame: the clear, the Draw hooks and the present are
// skipped, while DrawUI hooks still run and ask DrawsThisFrame() whether to draw or only to
// lay out, so the simulation is the same either way.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct AppConfig {
  bool headless = false;
  int64_t frames = -1;  // stop after this many frames (-1: run until quit)
  float scale = 0;      // window scale of the design size; 0 fits the screen
  std::vector<std::pair<int64_t, std::string>> screenshots;  // frame → PNG path
  bool drawAll = false;  // headless: draw every frame, not only the screenshot frames
  std::string title = "Redslice";
  int designWidth = 1080;
  int designHeight = 1920;
};

class Application {
 public:
  enum class Phase { Physics, Animate, Draw, DrawUI, BeginOverlay, EndOverlay, Count };
  using Hook = std::function<void()>;
  // Returns true when the event was consumed (for example by the debug GUI).
  using EventHook = std::function<bool(const SDL_Event&)>;

  explicit Application(AppConfig config);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Opens the window (or the offscreen surface); false when the video system is unusable.
  bool Init();
  // Frames until a quit is requested or the frame budget is spent, then the quit path.
  int Run();
  // One frame (tests drive the loop with this).
  void Step();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Raises quit on components, then disables and destroys every object.
  void Shutdown();

  static Application* Current();
  const AppConfig& Config() const { return config_; }
  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  void SetClearColor(Color c) { clear_ = c; }
  // Whether this frame is drawn (always in a window; headless, see drawAll).
  bool DrawsThisFrame() const;
  void SetDrawAll(bool drawAll) { config_.drawAll = drawAll; }

  void AddHook(Phase phase, Hook hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
  }
  void AddEventHook(EventHook hook) { eventHooks_.push_back(std::move(hook)); }
  bool SaveScreenshot(const std::string& path) const;

  // Simulated application events (tests and the desktop window's own events).
  void RaisePause(bool paused);
  void RaiseFocus(bool hasFocus);

 private:
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  void RunHooks(Phase phase);
  void FixedSteps();
  void TakeScreenshots();
  void Pace();
  Vec2 ToDesign(float windowX, float windowY) const;

  AppConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Color clear_{0.12f, 0.08f, 0.06f, 1};
  std::vector<Hook> hooks_[static_cast<int>(Phase::Count)];
  std::vector<EventHook> eventHooks_;
  double fixedAccumulator_ = 0;
  uint64_t frameStartTicks_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool sdlStarted_ = false;
};

}  // namespace engine
