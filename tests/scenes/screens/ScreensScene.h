#pragma once
// The real game headless with its main menu open, logged in to the reference backend (a
// child process on a free loopback port with a fresh database), for the screens behind the
// menu's side buttons. Backend exchanges finish on wall time, so waits are bounded by it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendProcess.h"
#include "tests/scenes/menu/MenuScene.h"
#include "tests/support/TestBackend.h"

namespace screens_test {

class ScreensScene {
 public:
  // Starts the backend (unless `withBackend` is false) and opens the main menu.
  explicit ScreensScene(float scale = 0.25f, bool withBackend = true,
                        std::vector<std::string> backendArgs = {});

  menu_test::MenuScene& Menu() { return m_Scene; }
  // Frames until `done` holds, at most 20 s of wall time; returns done().
  bool Until(const std::function<bool()>& done);
  // Frames for `seconds` of game time.
  void Seconds(double s) { m_Scene.Seconds(s); }
  // A WeChat login with a fresh code: the account's identity and balances as the login applies
  // them.
  void Login();
  // `n` video-backed grants (other red packets), each with its own risk token; the balances
  // are applied as the ad reward does.
  void Grant(int n);
  // Taps a rectangle and lets the tap and its effects run (about 0.7 s).
  void Tap(const engine::RectTransform& rect);
  std::string BaseUrl() const { return m_Backend ? m_Backend->BaseUrl() : ""; }
  // A tip with this text is on screen now (tips rise for a few seconds).
  static bool TipShown(const std::string& tip);
  // A PNG of the screen under the build folder; its path.
  std::string Shot(const std::string& name);

  // What the native layer answers: signed WeChat codes, and risk tokens after a completed
  // view of ad unit kAdUnit.
  redslice::backend::DeviceSigner Signer() const;
  // Signs as this device from now on (a scene that installs the desktop native layer signs as
  // its device, so the account and the layer's risk headers agree).
  void UseDevice(std::string device) { m_Device = std::move(device); }
  static constexpr int64_t kAdUnit = 946;

 private:
  std::unique_ptr<testing_support::TestBackend> m_Backend;
  menu_test::MenuScene m_Scene;
  std::unique_ptr<testing_support::RiskHeaderStandIn> m_RiskHeader;
  std::string m_Device = "screens-test-device";
};

}  // namespace screens_test
