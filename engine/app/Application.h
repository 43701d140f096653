#pragma once
// The frame loop. One frame, in order:
//   0. FrameStart hooks (a session replayer feeds its input here)
//   1. pump window and input events; raise pause / focus / quit on components
//      (F11 and Alt+Enter toggle desktop fullscreen)
//   2. fixed steps (accumulated scaled time; FixedUpdate, then the Physics hooks)
//   3. Update of running components (pending Starts first)
//   4. routines waiting on the next frame, on time or on a condition
//   5. Animate hooks (tweens), then LateUpdate
//   6. clear, Draw hooks (scene), DrawUI hooks (canvases by sort order)
//   7. routines waiting for the end of the frame
//   8. BeginOverlay hooks, OnGUI of components, EndOverlay hooks (debug GUI)
//   9. screenshots due this frame, present, deferred destruction, FrameEnd hooks
//  10. pace to the target frame rate (windowed) and advance the clock
// Any window size shows the whole design picture, as large as fits, centred between dark bars
// (SDL's logical size: it also maps mouse positions back to design pixels and draws at the
// backing pixel size of high-DPI windows).
// Headless runs draw offscreen and step a fixed 1/targetFrameRate per frame without sleeping,
// so runs are deterministic and fast. They draw only the frames someone looks at (screenshot
// frames) unless drawAll asks for every frame: the clear, the Draw hooks and the present are
// skipped, while DrawUI hooks still run and ask DrawsThisFrame() whether to draw or only to
// lay out, so the simulation is the same either way.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/RendererChoice.h"
#include "engine/app/WindowPlacement.h"
#include "engine/math/Math.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct AppConfig {
  bool headless = false;
  int64_t frames = -1;  // stop after this many frames (-1: run until quit)
  float scale = 0;      // window scale of the design size; 0 fits the screen
  // The window's (or the offscreen surface's) size in pixels; 0 uses the scale instead.
  int width = 0, height = 0;
  // A file remembering the window's place and size between runs ("" remembers nothing);
  // read only when neither a size nor a scale is asked for.
  std::string windowSettings;
  // A window's renderer (RendererChoice.h); Auto takes what rendererSettings remembers, else
  // probes the GL once and remembers a software one there ("" remembers nothing).
  RendererKind renderer = RendererKind::Auto;
  std::string rendererSettings;
  std::vector<std::pair<int64_t, std::string>> screenshots;  // frame → PNG path
  bool drawAll = false;  // headless: draw every frame, not only the screenshot frames
  std::string title = "Redslice";
  int designWidth = 1080;
  int designHeight = 1920;
};

class Application {
 public:
  enum class Phase {
    Physics,
    Animate,
    Draw,
    DrawUI,
    BeginOverlay,
    EndOverlay,
    FrameStart,
    FrameEnd,
    Count
  };
  using Hook = std::function<void()>;
  // Returns true when the event was consumed (for example by the debug GUI).
  using EventHook = std::function<bool(const SDL_Event&)>;
  // Sees every window event before anyone else; false drops it (a session replayer stands in
  // for the live keyboard and window).
  using EventTap = std::function<bool(const SDL_Event&)>;
  // Gets the measured length of the frame that ends and returns the one the clock advances by.
  using FrameTimeTap = std::function<double(double measured)>;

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
  // The bars beside or above the picture when the window's shape is not the design's.
  void SetBarColor(Color c) { bars_ = c; }
  // Desktop fullscreen (the picture letterboxed on the whole display) or back to the window.
  void SetFullscreen(bool on);
  bool Fullscreen() const;
  // The window's icon from a picture file (SVG or PNG); a missing file only logs.
  void SetIcon(const std::string& path);
  // The window's place and windowed size as the settings file remembers them.
  WindowPlacement Placement() const;
  // Whether this frame is drawn (always in a window; headless, see drawAll).
  bool DrawsThisFrame() const;
  void SetDrawAll(bool drawAll) { config_.drawAll = drawAll; }

  void AddHook(Phase phase, Hook hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
  }
  void AddEventHook(EventHook hook) { eventHooks_.push_back(std::move(hook)); }
  void SetEventTap(EventTap tap) { eventTap_ = std::move(tap); }
  void SetFrameTimeTap(FrameTimeTap tap) { frameTimeTap_ = std::move(tap); }
  // An event handled as if it had come from the window (past the tap).
  void DispatchEvent(const SDL_Event& e);
  // Where a pointer event (mouse button or motion, finger) happened, in design pixels: the
  // letterbox fit the game's input goes through, for event hooks that take the pointer. None
  // for any other event.
  std::optional<Vec2> PointerPosition(const SDL_Event& e) const;
  // The whole output, bars included, at its pixel size.
  bool SaveScreenshot(const std::string& path) const;
  // A message box on the desktop, waiting for the player; false when none can be shown (no
  // display). Needs no application.
  static bool ShowMessage(const std::string& title, const std::string& text);

  // Simulated application events (tests and the desktop window's own events).
  void RaisePause(bool paused);
  void RaiseFocus(bool hasFocus);

 private:
  bool OpenWindow(const std::optional<WindowPlacement>& remembered);
  RendererKind ChooseRenderer() const;
  bool CreateRenderer(RendererKind kind);
  bool CreateOwnRaster();
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  void HandleWindowEvent(const SDL_Event& e);
  void HandleKey(const SDL_Event& e);
  void HandleWheel(const SDL_Event& e);
  void SettlePlace();
  void Clear();
  void RunHooks(Phase phase);
  void FixedSteps();
  void TakeScreenshots();
  void Pace();
  Vec2 ToDesign(float windowX, float windowY) const;

  AppConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Color clear_{0.12f, 0.08f, 0.06f, 1};
  Color bars_{0.035f, 0.025f, 0.02f, 1};
  // The last windowed (neither fullscreen nor maximised) place, what a restart restores.
  WindowPlacement windowed_;
  // A remembered place that a framing window manager may not have honoured yet: where the
  // client area belongs, asked for again once the frame is known, until `until` (SDL ticks).
  struct PendingPlace {
    int x = 0, y = 0;
    uint64_t until = 0;
  };
  std::optional<PendingPlace> pendingPlace_;
  // Leaving fullscreen brings a maximised window back maximised.
  bool maximisedBeforeFullscreen_ = false;
  std::vector<Hook> hooks_[static_cast<int>(Phase::Count)];
  std::vector<EventHook> eventHooks_;
  EventTap eventTap_;
  FrameTimeTap frameTimeTap_;
  double fixedAccumulator_ = 0;
  uint64_t frameStartTicks_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool sdlStarted_ = false;
};

}  // namespace engine
