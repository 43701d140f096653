#include "native/DesktopNativeLayer.h"

#include <SDL.h>

#include <optional>
#include <random>

#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/native/NativeAnswers.h"
#include "engine/native/NativeRegistry.h"
#include "engine/time/Time.h"
#include "native/AdOverlay.h"
#include "native/AdUnits.h"
#include "native/EventLog.h"

namespace desktop {
namespace {

constexpr int kCodeHexDigits = 32;
constexpr int kTokenHexDigits = 48;

bool IsPointerEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return true;
    default:
      return false;
  }
}

// Where a pointer was let go, in design pixels; none for any other pointer event.
std::optional<SDL_Point> ReleasedAt(const engine::Application& app, const SDL_Event& e) {
  float x = 0, y = 0;
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
    x = float(e.button.x);
    y = float(e.button.y);
  } else if (e.type == SDL_FINGERUP) {
    int w = app.Config().designWidth, h = app.Config().designHeight;
    if (app.Window()) SDL_GetWindowSize(app.Window(), &w, &h);
    x = e.tfinger.x * float(w);
    y = e.tfinger.y * float(h);
  } else {
    return std::nullopt;
  }
  float lx = x, ly = y;
  if (app.Renderer()) SDL_RenderWindowToLogical(app.Renderer(), int(x), int(y), &lx, &ly);
  return SDL_Point{int(lx), int(ly)};
}

}  // namespace

class DesktopNativeLayer::State {
 public:
  State(const engine::Application& app, bool instantAds)
      : overlay_(instantAds, app.Config().designWidth, app.Config().designHeight),
        events_(engine::Files::DataPath(kEventsFile)),
        secrets_(std::random_device{}()) {}

  engine::NativeMethods Methods();
  AdOverlay& Overlay() { return overlay_; }

 private:
  template <class... A>
  void Answer(const char* method, A&&... args) {
    if (listener_.Expired()) {
      engine::Log::Warning("desktop native: no listener registered, {} not answered", method);
      return;
    }
    listener_.Call(method, std::forward<A>(args)...);
  }
  // Authorisation codes and risk tokens must never repeat, not even across runs with the same
  // --seed (the backend refuses a replayed token), so they come from the system's entropy.
  std::string Secret(int hexDigits);
  void Record(const char* method, engine::NativeArgs args) { events_.Append(method, args); }

  engine::NativeListenerRef listener_;
  AdOverlay overlay_;
  AdUnits adUnits_;
  EventLog events_;
  std::mt19937_64 secrets_;
};

std::string DesktopNativeLayer::State::Secret(int hexDigits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < hexDigits; ++i) s += kHex[secrets_() & 15];
  return s;
}

engine::NativeMethods DesktopNativeLayer::State::Methods() {
  engine::NativeMethods m;
  m.Add("RegisterListener", [this](engine::NativeListenerRef listener) {
    listener_ = std::move(listener);
    Answer("ReturnChannel", kChannel);
  });
  m.Add("GetChannel", [] { return std::string(kChannel); });
  m.Add("GetWeChatAPPID", [] { return std::string(kWeChatAppID); });
  m.Add("WeChatLogin", [this] { Answer("OnWeChatLogin", Secret(kCodeHexDigits)); });
  m.Add("Rise",
        [this] { Answer("OnReceiveToken", int32_t(0), "success", Secret(kTokenHexDigits)); });
  m.Add("PlayStimulateAD", [this](std::string position) {
    overlay_.PlayRewarded(position, [this, position] {
      Answer("OnADCompleted", position, kPlatform, adUnits_.Pick());
    });
  });
  m.Add("PlayScreenAD", [this] { overlay_.PlayFullScreen(); });
  m.Add("PlayImageAD", [this](int32_t top, int32_t left) { overlay_.ShowBanner(top, left); });
  m.Add("HideImageAD", [this] { overlay_.HideBanner(); });
  m.Add("OnLogin", [this](std::string userID) { Record("OnLogin", {userID}); });
  m.Add("MobClickAgent", [this](std::string id) { Record("MobClickAgent", {id}); });
  m.Add("ADTracking", [this](std::string key) { Record("ADTracking", {key}); });
  m.Add("SyncKuaiShouEvent", [this](std::string name) { Record("SyncKuaiShouEvent", {name}); });
  m.Add("SyncJuLiangEvent", [this](std::string name, std::string param, int32_t value) {
    Record("SyncJuLiangEvent", {name, param, value});
  });
  return m;
}

std::unique_ptr<DesktopNativeLayer> DesktopNativeLayer::Install(engine::Application& app) {
  return Install(app, app.Config().headless);
}

std::unique_ptr<DesktopNativeLayer> DesktopNativeLayer::Install(engine::Application& app,
                                                                bool instantAds) {
  auto state = std::make_shared<State>(app, instantAds);
  engine::NativeRegistry::Register(kMainClass, state->Methods());
  engine::NativeAnswers::AttachTo(app);
  std::weak_ptr<State> weak = state;
  app.AddHook(engine::Application::Phase::Animate, [weak] {
    if (auto s = weak.lock()) s->Overlay().Tick(engine::Time::UnscaledDeltaTime());
  });
  // Over the game's UI, under the debug GUI.
  app.AddHook(engine::Application::Phase::BeginOverlay, [weak, &app] {
    if (auto s = weak.lock()) s->Overlay().Draw(app.Renderer());
  });
  app.AddEventHook([weak, &app](const SDL_Event& e) {
    auto s = weak.lock();
    if (!s || !s->Overlay().Playing() || !IsPointerEvent(e)) return false;
    if (std::optional<SDL_Point> at = ReleasedAt(app, e)) s->Overlay().Press(at->x, at->y);
    return true;
  });
  engine::Log::Info("desktop native: {} registered ({} ads)", kMainClass,
                    instantAds ? "instant" : "countdown");
  return std::make_unique<DesktopNativeLayer>(std::move(state));
}

DesktopNativeLayer::~DesktopNativeLayer() {
  engine::NativeRegistry::Unregister(kMainClass);
}

}  // namespace desktop
