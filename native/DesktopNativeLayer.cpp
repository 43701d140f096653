#include "native/DesktopNativeLayer.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "backend/SignedToken.h"
#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/native/NativeAnswers.h"
#include "engine/native/NativeRegistry.h"
#include "engine/time/Time.h"
#include "native/AdOverlay.h"
#include "native/AdUnits.h"
#include "native/AdView.h"
#include "native/EventLog.h"
#include "native/TokenSource.h"

namespace desktop {
namespace {

namespace tokens = redslice::tokens;

constexpr std::size_t kDeviceBytes = 16;
constexpr std::size_t kNonceBytes = 16;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The identity of this installation: read from the data folder, made there on first use. A
// file that does not hold one is replaced (logged): the backend then sees a new device.
std::string LoadDevice() {
  const std::string path = engine::Files::DataPath(DesktopNativeLayer::kDeviceFile);
  std::string device;
  if (std::ifstream in(path); in && std::getline(in, device) && device.size() == kDeviceBytes * 2 &&
                              device.find_first_not_of("0123456789abcdef") == std::string::npos) {
    return device;
  }
  if (std::filesystem::exists(path)) {
    engine::Log::Error("desktop native: {} does not hold a device identity, making a new one",
                       path);
  }
  device = RandomHex(kDeviceBytes);
  if (!engine::Files::WriteAtomic(path, device + "\n"))
    engine::Log::Error("desktop native: cannot write {}", path);
  return device;
}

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

// Where a pointer was let go, in design pixels (the game's own fit of the window); none for
// any other pointer event.
std::optional<SDL_Point> ReleasedAt(const engine::Application& app, const SDL_Event& e) {
  const bool released =
      (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) || e.type == SDL_FINGERUP;
  if (!released) return std::nullopt;
  const std::optional<engine::Vec2> at = app.PointerPosition(e);
  if (!at) return std::nullopt;
  return SDL_Point{int(at->x), int(at->y)};
}

}  // namespace

class DesktopNativeLayer::State {
 public:
  State(const engine::Application& app, bool instantAds)
      : overlay_(instantAds, app.Config().designWidth, app.Config().designHeight),
        events_(engine::Files::DataPath(kEventsFile)),
        tokens_(TokenSource::Make()),
        view_(AdView::Make()),
        device_(LoadDevice()) {
    tokens_->Expect(Fresh(tokens::TokenKind::Risk));
  }

  engine::NativeMethods Methods();
  AdOverlay& Overlay() { return overlay_; }
  // Shows the ads over the game (after its UI).
  void ShowAds(SDL_Renderer* renderer) { view_->Show(overlay_, renderer); }
  // A press of a card's close button, from the page's own element or from the window.
  void CloseAds(std::optional<uint32_t> pressed) {
    if (pressed) overlay_.Close(*pressed);
  }
  AdView& View() { return *view_; }
  TokenSource& Tokens() { return *tokens_; }

 private:
  template <class... A>
  void Answer(const char* method, A&&... args) {
    if (listener_.Expired()) {
      engine::Log::Warning("desktop native: no listener registered, {} not answered", method);
      return;
    }
    listener_.Call(method, std::forward<A>(args)...);
  }
  // Codes and tokens must never repeat, not even across runs with the same --seed (the
  // backend refuses a replayed one), so their nonces come from the system's entropy.
  void Issue(tokens::TokenKind kind, std::optional<tokens::AdView> view, TokenSource::Done done);
  tokens::SignedToken Fresh(tokens::TokenKind kind, std::optional<tokens::AdView> view = {}) const;
  void Record(const char* method, engine::NativeArgs args) { events_.Append(method, args); }

  engine::NativeListenerRef listener_;
  AdOverlay overlay_;
  AdUnits adUnits_;
  EventLog events_;
  std::unique_ptr<TokenSource> tokens_;
  std::unique_ptr<AdView> view_;
  std::string device_;
  // The last rewarded video that played to its end: what the next risk tokens vouch for.
  std::optional<tokens::AdView> lastView_;
};

tokens::SignedToken DesktopNativeLayer::State::Fresh(tokens::TokenKind kind,
                                                     std::optional<tokens::AdView> view) const {
  tokens::SignedToken token;
  token.kind = kind;
  token.device = device_;
  token.issuedAt = NowMs();
  token.nonce = RandomHex(kNonceBytes);
  token.view = std::move(view);
  return token;
}

void DesktopNativeLayer::State::Issue(tokens::TokenKind kind, std::optional<tokens::AdView> view,
                                      TokenSource::Done done) {
  tokens_->Issue(Fresh(kind, std::move(view)), std::move(done));
}

engine::NativeMethods DesktopNativeLayer::State::Methods() {
  engine::NativeMethods m;
  m.Add("RegisterListener", [this](engine::NativeListenerRef listener) {
    listener_ = std::move(listener);
    Answer("ReturnChannel", kChannel);
  });
  m.Add("GetChannel", [] { return std::string(kChannel); });
  m.Add("GetWeChatAPPID", [] { return std::string(kWeChatAppID); });
  m.Add("WeChatLogin", [this] {
    Issue(tokens::TokenKind::WeChatCode, std::nullopt,
          [this](std::string code) { Answer("OnWeChatLogin", std::move(code)); });
  });
  m.Add("Rise", [this] {
    Issue(tokens::TokenKind::Risk, lastView_, [this](std::string token) {
      Answer("OnReceiveToken", int32_t(0), "success", std::move(token));
    });
  });
  // The header token vouches for the device alone: a video is paid through a request's own
  // token (its blackBox).
  m.Add("RiskHeader", [this] { return tokens_->IssueNow(Fresh(tokens::TokenKind::Risk)); });
  m.Add("PlayStimulateAD", [this](std::string position) {
    overlay_.PlayRewarded(position, [this, position] {
      const std::string unit = adUnits_.Pick();
      lastView_ = tokens::AdView{unit, RandomHex(kNonceBytes)};
      Answer("OnADCompleted", position, kPlatform, unit);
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
    if (auto s = weak.lock()) {
      // A close pressed since the last frame ends that card before its time can run out.
      s->CloseAds(s->View().TakeClosed());
      s->Overlay().Tick(engine::Time::UnscaledDeltaTime());
      s->Tokens().Poll();
    }
  });
  // Over the game's UI, under the debug GUI.
  app.AddHook(engine::Application::Phase::BeginOverlay, [weak, &app] {
    if (auto s = weak.lock()) s->ShowAds(app.Renderer());
  });
  app.AddEventHook([weak, &app](const SDL_Event& e) {
    auto s = weak.lock();
    if (!s || !s->Overlay().Playing() || !IsPointerEvent(e)) return false;
    if (std::optional<SDL_Point> at = ReleasedAt(app, e))
      s->CloseAds(s->View().ClosedAt(s->Overlay(), *at));
    return true;
  });
  engine::Log::Info("desktop native: {} registered ({} ads)", kMainClass,
                    instantAds ? "instant" : "countdown");
  return std::make_unique<DesktopNativeLayer>(std::move(state));
}

void DesktopNativeLayer::UseKeyFile(std::string path) {
  // Takes effect at the next Install, since State reads the key once in its constructor. An empty
  // path lets the environment variable decide.
  KeyFile() = std::move(path);
}

std::string& DesktopNativeLayer::KeyFile() {
  static std::string path;
  return path;
}

bool DesktopNativeLayer::AdPlaying() const {
  return state_->Overlay().Playing();
}

DesktopNativeLayer::~DesktopNativeLayer() {
  // The registered lambdas hold a bare pointer to State, so they are taken away here, before the
  // state_ member is released.
  engine::NativeRegistry::Unregister(kMainClass);
}

}  // namespace desktop
