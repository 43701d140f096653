#pragma once
// The desktop native layer: stands in, on the desktop, for the platform-side SDK class the
// game calls by name (ads, WeChat authorisation, risk tokens, analytics and attribution).
// It registers that class with engine/native, answers through the listener the game
// registers, draws its ads over the game and records analytics events in the data folder.
#include <memory>
#include <string>

namespace engine {
class Application;
}

namespace desktop {

class DesktopNativeLayer {
 public:
  // The platform-side class and listener interface (the boundary both sides agree on).
  static constexpr const char* kMainClass = "com.harvelin.Quorvane.SDKPackage.SDKMain";
  static constexpr const char* kChannel = "desktop";
  static constexpr const char* kPlatform = "desktop";
  static constexpr const char* kWeChatAppID = "wxd35c0a9e7b21f460";
  static constexpr const char* kEventsFile = "events.jsonl";
  // The device identity: made once, kept in the data folder, carried by every code and token.
  static constexpr const char* kDeviceFile = "device.id";

  // The key file shared with the backend (the backend makes it beside its database). Read at
  // Install; when none is set, the environment variable kKeyFileVariable names it; without
  // one, codes and tokens are signed with no key and the backend refuses them.
  static void UseKeyFile(std::string path);
  static std::string& KeyFile();
  static constexpr const char* kKeyFileVariable = "REDSLICE_RISK_KEY";

  // Registers the class, joins answer delivery, ad ticks, drawing and input to `app`. Keep
  // the result until the application is done; destroying it takes the class away again.
  // Ads complete at once in headless runs and play as countdowns in a window.
  static std::unique_ptr<DesktopNativeLayer> Install(engine::Application& app);
  static std::unique_ptr<DesktopNativeLayer> Install(engine::Application& app, bool instantAds);
  ~DesktopNativeLayer();
  // An ad's card is over the game (the pointer is the card's).
  bool AdPlaying() const;
  DesktopNativeLayer(const DesktopNativeLayer&) = delete;
  DesktopNativeLayer& operator=(const DesktopNativeLayer&) = delete;

  class State;
  // Made by Install.
  explicit DesktopNativeLayer(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  // Shared with the application's hooks as weak handles: hooks outliving the layer do nothing.
  std::shared_ptr<State> state_;
};

}  // namespace desktop
