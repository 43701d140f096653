// One frame with the desktop native layer's rewarded-ad card up (the dim over the whole game,
// the card, its texts and progress bar), drawn offscreen by the game's own raster at 1080 ×
// 1920 over an empty scene: the card's own cost per frame while an ad plays.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/HeadlessStart.h"
#include "engine/files/Files.h"
#include "engine/native/NativeClass.h"
#include "engine/resources/Resources.h"
#include "native/AdOverlay.h"
#include "native/DesktopNativeLayer.h"

namespace {

void AdCardFrame(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / "redslice-bench-adcard";
  std::filesystem::create_directories(data);
  engine::Files::SetDataFolder(data.string());
  engine::Resources::SetRoots({REDSLICE_RESOURCE_DIR});  // the ad units' price table
  auto app = bench::StartHeadless(1.0f);
  if (!app) {
    state.SkipWithError("no headless video");
    return;
  }
  auto layer = desktop::DesktopNativeLayer::Install(*app, /*instantAds=*/false);
  engine::NativeClass sdk(desktop::DesktopNativeLayer::kMainClass);
  // Each card plays its whole countdown; the next is asked for well before it ends.
  const int framesPerCard = int(desktop::AdOverlay::kRewardedSeconds * 15) / 2;
  int frame = 0;
  sdk.CallStatic("PlayStimulateAD", "shipin-changzhu");
  for (int i = 0; i < 5; ++i) app->Step();  // the font opened, the texts made
  for (auto _ : state) {
    if (++frame % framesPerCard == 0) sdk.CallStatic("PlayStimulateAD", "shipin-changzhu");
    app->Step();
  }
  layer.reset();
  std::filesystem::remove_all(data);
}
BENCHMARK(AdCardFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
