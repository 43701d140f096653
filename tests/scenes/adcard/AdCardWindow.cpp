// A real window showing one desktop rewarded-ad card, for AdCardWindow.sh under Xvfb: the
// window's size, and whether the card is to be closed or watched, come from the command line.
// It prints where the card's close button is in window pixels (through the letterbox fit,
// worked out here independently of SDL), then runs until the card has ended and prints how
// many completions (rewards) the game's listener heard.
//   usage: ad_card_window WIDTH HEIGHT DATA_DIR [SCREENSHOT.png]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/native/NativeClass.h"
#include "engine/resources/Resources.h"
#include "native/AdOverlay.h"
#include "native/DesktopNativeLayer.h"
#include "tests/support/NativeRecorder.h"

namespace {

// The game's side of the boundary: counts the completions the layer reports.
class Listener : public native_test::RecordingListener {
 public:
  Listener() : RecordingListener("adcard.SDKListener", {"ReturnChannel"}) {
    AddMethod("OnADCompleted", [this](std::string, std::string, std::string) { ++completions; });
  }
  int completions = 0;
};

// The close button's centre in window pixels: the design picture scaled to fit, centred.
SDL_Point CloseInWindow(SDL_Window* window, const engine::AppConfig& config) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const float scale =
      std::min(float(w) / float(config.designWidth), float(h) / float(config.designHeight));
  const float left = (float(w) - float(config.designWidth) * scale) / 2;
  const float top = (float(h) - float(config.designHeight) * scale) / 2;
  const SDL_Rect close =
      desktop::AdOverlay(false, config.designWidth, config.designHeight).CloseRect();
  return {int(left + float(close.x + close.w / 2) * scale),
          int(top + float(close.y + close.h / 2) * scale)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: ad_card_window WIDTH HEIGHT DATA_DIR [SCREENSHOT.png]\n");
    return 2;
  }
  engine::AppConfig config;
  config.width = std::atoi(argv[1]);
  config.height = std::atoi(argv[2]);
  config.title = "AdCard";
  std::filesystem::create_directories(argv[3]);
  engine::Files::SetDataFolder(argv[3]);
  // The ad units come from the price table in the content tree.
  if (const char* resources = std::getenv("REDSLICE_RESOURCES"))
    engine::Resources::SetRoots({resources});
  engine::Application app(config);
  if (!app.Init()) return 1;
  auto layer = desktop::DesktopNativeLayer::Install(app, /*instantAds=*/false);
  Listener listener;
  engine::NativeClass sdk(desktop::DesktopNativeLayer::kMainClass);
  sdk.CallStatic("RegisterListener", listener);
  for (int i = 0; i < 5; ++i) app.Step();
  sdk.CallStatic("PlayStimulateAD", "shipin-changzhu");
  app.Step();
  const SDL_Point close = CloseInWindow(app.Window(), app.Config());
  std::printf("close at %d %d\n", close.x, close.y);
  std::fflush(stdout);
  if (argc == 5) {
    app.Step();
    app.SaveScreenshot(argv[4]);
  }
  // Long enough for the card's whole countdown and its answer in the next frame.
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration<double>(desktop::AdOverlay::kRewardedSeconds + 2.5);
  while (std::chrono::steady_clock::now() < end) app.Step();
  std::printf("completed %d\n", listener.completions);
  app.Shutdown();
  return 0;
}
