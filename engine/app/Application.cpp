#include "engine/app/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HostLoop.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/routine/Routines.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

Application* g_current = nullptr;

// Fixed steps a slow frame may catch up on; beyond that the game slows down instead of
// spiralling.
constexpr int kMaxFixedStepsPerFrame = 8;

// A failing hook (a module's frame work, an event filter) is logged and the frame goes on:
// one module's fault must not end the game.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error("app: {} failed: {}", what, e.what());
  } catch (...) {
    Log::Error("app: {} failed with an unknown error", what);
  }
}

float FitScale(const AppConfig& c) {
  SDL_Rect usable;
  // Without usable bounds a fixed 0.4 is used. Otherwise a 1000 by 2000 design on 1920 by 1000
  // usable pixels gives min(1.92, 0.5) × 0.95 = 0.475; the result is at most 1, so the picture is
  // not enlarged.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 0.4f;
  float s = std::min(usable.w / float(c.designWidth), usable.h / float(c.designHeight)) * 0.95f;
  return std::clamp(s, 0.1f, 1.0f);
}

std::vector<DisplayArea> UsableDisplays() {
  std::vector<DisplayArea> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

// Only a window opened without an asked-for size or scale comes back where it was.
std::optional<WindowPlacement> RememberedPlacement(const AppConfig& c) {
  if (c.headless || c.windowSettings.empty() || c.scale > 0 || (c.width > 0 && c.height > 0))
    return std::nullopt;
  std::optional<WindowPlacement> placement = WindowPlacement::Load(c.windowSettings);
  // The record is returned even when the fit fails, so OpenWindow still takes its position and
  // size from it.
  if (placement && !placement->FitInto(UsableDisplays()))
    Log::Info("app: the remembered window lay off every display; it opens in the middle");
  return placement;
}

WindowPlacement LivePlacement(SDL_Window* window) {
  WindowPlacement p;
  SDL_GetWindowPosition(window, &p.x, &p.y);
  SDL_GetWindowSize(window, &p.width, &p.height);
  return p;
}

// How long after opening a framing window manager may still move the window to where it puts
// new frames.
constexpr uint64_t kSettleMilliseconds = 3000;

bool FullscreenOrMaximised(Uint32 flags) {
  return flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED);
}

}  // namespace

Application::Application(AppConfig config) : config_(std::move(config)) {
  g_current = this;
}

Application::~Application() {
  // Shutdown reads the window's placement, so it runs while the window still exists; SDL_Quit
  // comes after renderer and window are gone.
  Shutdown();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
  if (g_current == this) g_current = nullptr;
}

Application* Application::Current() {
  return g_current;
}

bool Application::Init() {
  if (config_.headless) {
    // The dummy driver gives a framebuffer window for the software renderer and loads no
    // GL/EGL stack (which would leak at exit and cost start-up time).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const RendererKind renderer = ChooseRenderer();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("app: cannot start the video system: {}", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  std::optional<WindowPlacement> remembered = RememberedPlacement(config_);
  if (!OpenWindow(remembered)) return false;
  if (!CreateRenderer(renderer)) return false;
  // The design picture scaled to fit the output and centred; SDL redoes the fit on every
  // resize and maps mouse positions back through it.
  SDL_RenderSetLogicalSize(renderer_, config_.designWidth, config_.designHeight);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (remembered && remembered->fullscreen) SetFullscreen(true);
  frameStartTicks_ = SDL_GetPerformanceCounter();
  return true;
}

bool Application::OpenWindow(const std::optional<WindowPlacement>& remembered) {
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = config_.width, h = config_.height;
  if (remembered) {
    x = remembered->x;
    y = remembered->y;
    w = remembered->width;
    h = remembered->height;
  } else if (w <= 0 || h <= 0) {
    float scale = config_.scale > 0 ? config_.scale : (config_.headless ? 1.0f : FitScale(config_));
    w = std::max(1, int(config_.designWidth * scale));
    h = std::max(1, int(config_.designHeight * scale));
  }
  Uint32 flags =
      config_.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window_ = SDL_CreateWindow(config_.title.c_str(), x, y, w, h, flags);
  if (!window_) {
    Log::Error("app: cannot open a window: {}", SDL_GetError());
    return false;
  }
  windowed_ = LivePlacement(window_);
  if (remembered) pendingPlace_ = PendingPlace{x, y, SDL_GetTicks64() + kSettleMilliseconds};
  return true;
}

// Decided before the video system starts: a probe runs in a process of its own.
RendererKind Application::ChooseRenderer() const {
  if (config_.headless) return RendererKind::Software;
  RendererKind kind = config_.renderer;
  if (kind == RendererKind::Auto && !config_.rendererSettings.empty())
    kind = RendererChoice::Load(config_.rendererSettings).value_or(RendererKind::Auto);
  if (kind != RendererKind::Auto) return kind;
  const std::optional<GlProbe> probe = RendererChoice::ProbeGl();
  if (!probe || !probe->software) return RendererKind::Accelerated;  // a real GPU, or unknown
  Log::Info("app: the GL renderer \"{}\" runs on the processor; the game draws the window itself",
            probe->renderer);
  if (!config_.rendererSettings.empty())
    RendererChoice::Save(config_.rendererSettings, RendererKind::Software, probe->renderer);
  return RendererKind::Software;
}

bool Application::CreateRenderer(RendererKind kind) {
  if (kind == RendererKind::Accelerated) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_) return true;
    Log::Info("app: no accelerated renderer ({}); the game draws the window itself",
              SDL_GetError());
  }
  return CreateOwnRaster();
}

bool Application::CreateOwnRaster() {
  // SDL would otherwise back the window's surface with an accelerated renderer of its own,
  // loading the very GL this path avoids; X11 presents the surface through shared memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Log::Error("app: cannot create a renderer: {}", SDL_GetError());
    return false;
  }
  return true;
}

// A window manager that frames the window puts the frame, not the client area, where the
// window asked to open, so a remembered place would slide down by the title bar on every
// start. Once the frame's borders are known the place is asked for again, which SDL makes
// the client area's.
void Application::SettlePlace() {
  if (!pendingPlace_ || !window_) return;
  const PendingPlace want = *pendingPlace_;
  int top = 0, left = 0;
  const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0 &&
                      (top > 0 || left > 0);
  if (FullscreenOrMaximised(SDL_GetWindowFlags(window_)) || SDL_GetTicks64() > want.until) {
    pendingPlace_.reset();
    return;
  }
  if (!framed) return;
  pendingPlace_.reset();
  const WindowPlacement live = LivePlacement(window_);
  if (live.x != want.x || live.y != want.y) SDL_SetWindowPosition(window_, want.x, want.y);
}

int Application::Run() {
  host::RunFrames(
      [this] {
        if (quitRequested_) return false;
        Step();
        if (config_.frames >= 0 && Time::FrameCount() >= config_.frames) RequestQuit();
        return !quitRequested_;
      },
      [this] { Shutdown(); });
  return 0;
}

void Application::Step() {
  World& world = World::Get();
  Input::BeginFrame();
  RunHooks(Phase::FrameStart);
  PumpEvents();
  Input::PlayScript(Time::UnscaledSinceStart());
  FixedSteps();
  world.Update();
  Routines::ResumeFrame();
  RunHooks(Phase::Animate);
  world.LateUpdate();
  const bool draw = renderer_ && DrawsThisFrame();
  if (draw) {
    Clear();
    RunHooks(Phase::Draw);
  }
  RunHooks(Phase::DrawUI);
  Routines::ResumeEndOfFrame();
  RunHooks(Phase::BeginOverlay);
  world.GUI();
  RunHooks(Phase::EndOverlay);
  TakeScreenshots();
  if (draw) SDL_RenderPresent(renderer_);
  world.FlushDestroyed();
  RunHooks(Phase::FrameEnd);
  Pace();
}

bool Application::DrawsThisFrame() const {
  // Without drawAll, a headless run draws just the frames a screenshot is asked of, which saves
  // the drawing work on the others.
  if (!config_.headless || config_.drawAll) return true;
  const int64_t frame = Time::FrameCount();
  return std::any_of(config_.screenshots.begin(), config_.screenshots.end(),
                     [frame](const auto& shot) { return shot.first == frame; });
}

void Application::Shutdown() {
  // Run calls this at its end and the destructor calls it again; the second call does nothing.
  if (shutDown_) return;
  shutDown_ = true;
  Log::Info("app: quitting after {} frames", Time::FrameCount());
  if (window_ && !config_.headless && !config_.windowSettings.empty())
    Placement().Save(config_.windowSettings);
  World& world = World::Get();
  world.ApplicationQuit();
  world.Clear();
  Routines::Clear();
}

void Application::Clear() {
  if (!renderer_) return;
  auto use = [this](Color c) {
    SDL_SetRenderDrawColor(renderer_, Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), 255);
  };
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Compares the aspect ratios by cross multiplication, without rounding: a 540 by 960 output fits
  // a 1080 by 1920 design (both products are 1036800), 541 by 960 does not.
  const bool letterboxed = int64_t(w) * config_.designHeight != int64_t(h) * config_.designWidth;
  // A clear covers the whole output whatever the viewport; the fill covers the picture only.
  use(letterboxed ? bars_ : clear_);
  SDL_RenderClear(renderer_);
  if (!letterboxed) return;
  use(clear_);
  SDL_RenderFillRect(renderer_, nullptr);
}

void Application::SetFullscreen(bool on) {
  if (!window_ || config_.headless || on == Fullscreen()) return;
  const Uint32 before = SDL_GetWindowFlags(window_);
  if (!FullscreenOrMaximised(before)) windowed_ = LivePlacement(window_);
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("app: cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
    return;
  }
  if (on) {
    maximisedBeforeFullscreen_ = before & SDL_WINDOW_MAXIMIZED;
    return;
  }
  // Back to the window as it was: not every video driver or window manager restores it.
  if (maximisedBeforeFullscreen_) {
    SDL_MaximizeWindow(window_);
  } else if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

bool Application::ShowMessage(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                  nullptr) == 0;
}

void Application::SetIcon(const std::string& path) {
  if (!window_ || config_.headless) return;
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (!icon) {
    Log::Warning("app: no window icon from {}: {}", path, IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  // SDL keeps its own copy of the icon.
  SDL_FreeSurface(icon);
}

bool Application::Fullscreen() const {
  // The desktop flag includes the plain fullscreen bit, so either kind counts.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowPlacement Application::Placement() const {
  WindowPlacement p = windowed_;
  // While fullscreen or maximised, the live rectangle is not the one to restore, so the last
  // normal one is used.
  if (window_ && !FullscreenOrMaximised(SDL_GetWindowFlags(window_))) p = LivePlacement(window_);
  p.fullscreen = Fullscreen();
  return p;
}

void Application::RaisePause(bool paused) {
  World::Get().ApplicationPause(paused);
}
void Application::RaiseFocus(bool hasFocus) {
  World::Get().ApplicationFocus(hasFocus);
}

void Application::PumpEvents() {
  if (!sdlStarted_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    bool pass = true;
    if (eventTap_) Guarded("the event tap", [&] { pass = eventTap_(e); });
    if (pass) DispatchEvent(e);
  }
  SettlePlace();
}

void Application::DispatchEvent(const SDL_Event& e) {
  bool consumed = false;
  for (const EventHook& hook : eventHooks_)
    Guarded("an event hook", [&] { consumed = hook(e) || consumed; });
  if (!consumed || e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT) HandleEvent(e);
}

Vec2 Application::ToDesign(float windowX, float windowY) const {
  float lx = windowX, ly = windowY;
  if (renderer_) SDL_RenderWindowToLogical(renderer_, int(windowX), int(windowY), &lx, &ly);
  return {lx, ly};
}

std::optional<Vec2> Application::PointerPosition(const SDL_Event& e) const {
  switch (e.type) {
    // With a logical size set, SDL already reports mouse positions in design pixels.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return Vec2{float(e.button.x), float(e.button.y)};
    case SDL_MOUSEMOTION:
      return Vec2{float(e.motion.x), float(e.motion.y)};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      return ToDesign(e.tfinger.x * w, e.tfinger.y * h);
    }
    default:
      return std::nullopt;
  }
}

void Application::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      RaisePause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      RaisePause(false);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e);
      break;
    case SDL_KEYDOWN:
      HandleKey(e);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) Input::PointerDown(0, *PointerPosition(e));
      break;
    case SDL_MOUSEMOTION:
      Input::PointerMove(0, *PointerPosition(e));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) Input::PointerUp(0, *PointerPosition(e));
      break;
    case SDL_MOUSEWHEEL:
      HandleWheel(e);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p = *PointerPosition(e);
      int id = 1 + int(e.tfinger.fingerId & 0x3fff);
      if (e.type == SDL_FINGERDOWN)
        Input::PointerDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        Input::PointerMove(id, p);
      else
        Input::PointerUp(id, p);
      break;
    }
    default:
      break;
  }
}

void Application::HandleWindowEvent(const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      RaiseFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      RaiseFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      RaisePause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      RaisePause(false);
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // What a restart restores: the window as the player placed it, not maximised.
      if (window_ && !FullscreenOrMaximised(SDL_GetWindowFlags(window_)))
        windowed_ = LivePlacement(window_);
      break;
    default:
      break;
  }
}

// Where the wheel turned: the mouse's place in the window now, through the same fit as the
// pointer events (the mouse state is in window pixels whatever the logical size).
void Application::HandleWheel(const SDL_Event& e) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  Input::Wheel(ToDesign(float(x), float(y)), flip * e.wheel.preciseY);
}

void Application::HandleKey(const SDL_Event& e) {
  const SDL_Keycode key = e.key.keysym.sym;
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  // Repeats are skipped, or holding the key would flip the window back and forth.
  if (!e.key.repeat && (key == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))))
    SetFullscreen(!Fullscreen());
}

void Application::RunHooks(Phase phase) {
  for (const Hook& hook : hooks_[static_cast<int>(phase)]) Guarded("a frame hook", hook);
}

void Application::FixedSteps() {
  World& world = World::Get();
  fixedAccumulator_ += Time::DeltaTime();
  const double step = Time::FixedDeltaTime();
  // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 over. The 1e-9 lets a
  // step run when rounding leaves the sum a hair short.
  for (int i = 0; fixedAccumulator_ + 1e-9 >= step && i < kMaxFixedStepsPerFrame; ++i) {
    fixedAccumulator_ -= step;
    world.FixedUpdate();
    RunHooks(Phase::Physics);
  }
  // At most one step is carried over: with a step of 0.02, a delta of 0.25 runs 8 steps, leaves
  // 0.09 and keeps 0.02.
  fixedAccumulator_ = std::min(fixedAccumulator_, step);
}

void Application::TakeScreenshots() {
  for (const auto& [frame, path] : config_.screenshots)
    if (frame == Time::FrameCount()) SaveScreenshot(path);
}

bool Application::SaveScreenshot(const std::string& path) const {
  if (!renderer_) return false;
  int w = 0, h = 0, logicalW = 0, logicalH = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Reads stay inside the viewport, which a logical size shrinks to the picture: lift it for
  // the read so the bars come too (the frame is drawn; nothing else sees the change).
  SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  bool ok = surface &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, surface->pixels,
                                 surface->pitch) == 0 &&
            IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
  if (surface) SDL_FreeSurface(surface);
  if (ok)
    Log::Info("app: screenshot of frame {} saved to {}", Time::FrameCount(), path);
  else
    Log::Error("app: cannot save screenshot {}: {}", path, SDL_GetError());
  return ok;
}

void Application::Pace() {
  double delta = 1.0 / Time::TargetFrameRate();
  if (!config_.headless && sdlStarted_) {
    const double freq = double(SDL_GetPerformanceFrequency());
    double elapsed = double(SDL_GetPerformanceCounter() - frameStartTicks_) / freq;
    if (elapsed < delta && !host::PacesFrames()) SDL_Delay(Uint32((delta - elapsed) * 1000.0));
    uint64_t now = SDL_GetPerformanceCounter();
    delta = std::min(0.25, double(now - frameStartTicks_) / freq);  // a stall is not a time jump
    frameStartTicks_ = now;
  }
  if (frameTimeTap_) delta = frameTimeTap_(delta);
  Time::Advance(delta);
}

}  // namespace engine
