// The desktop launcher: options, data folder, log file, resource roots, then the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Bootstrap.h"
#include "app/LaunchOptions.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#ifdef REDSLICE_NATIVE_LAYER
#include "native/DesktopNativeLayer.h"
#endif

namespace {

void SetUpResources() {
  // The environment wins so tests and installed copies can point elsewhere.
  std::vector<std::string> roots;
  const char* r = std::getenv("REDSLICE_RESOURCES");
  const char* g = std::getenv("REDSLICE_GENERATED");
  roots.emplace_back(r && *r ? r : REDSLICE_RESOURCE_DIR);
  roots.emplace_back(g && *g ? g : REDSLICE_GENERATED_DIR);
  engine::Resources::SetRoots(std::move(roots));
}

// Tests that need "a week later" move the game's clock (REDSLICE_CLOCK_OFFSET_MS, a signed
// millisecond count); players never set it.
void UseTestClock() {
  const char* offset = std::getenv("REDSLICE_CLOCK_OFFSET_MS");
  if (!offset || !*offset) return;
  char* end = nullptr;
  const long long ms = std::strtoll(offset, &end, 10);
  if (*end) {
    engine::Log::Error("REDSLICE_CLOCK_OFFSET_MS is no whole number; the clock is left alone");
    return;
  }
  TimeUtils::SetClockOffset(ms);
  engine::Log::Warning("test clock: the game's clock runs {} ms off", ms);
}

engine::AppConfig ToAppConfig(const LaunchOptions& o) {
  engine::AppConfig c;
  c.headless = o.headless;
  c.frames = o.frames;
  c.scale = o.scale;
  c.screenshots = o.screenshots;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = ParseLaunchOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "redslice: %s\n%s", error.c_str(), LaunchUsage());
    return 2;
  }
  if (options->help) {
    std::fputs(LaunchUsage(), stdout);
    return 0;
  }
  if (!options->dataDir.empty()) engine::Files::SetDataFolder(options->dataDir);
  engine::Log::SetFile(engine::Files::DataPath("redslice.log"));
  if (options->seed) engine::Random::Seed(*options->seed);
  UseTestClock();
  SetUpResources();
  // The reference backend also answers the address lookup, so both follow --backend.
  if (!options->backend.empty()) {
    if (!ConstValue::SetHostHttpServer(options->backend)) {
      std::fprintf(stderr, "redslice: --backend needs an http(s) address\n%s", LaunchUsage());
      return 2;
    }
    ConstValue::SetHostRequestIPAddress(ConstValue::Host_Http_Server + "ip/lookup");
  }
  if (!options->inputFile.empty() && !engine::Input::LoadScript(options->inputFile)) {
    std::fprintf(stderr, "redslice: cannot use input script %s\n%s", options->inputFile.c_str(),
                 LaunchUsage());
    return 2;
  }

  engine::Application app(ToAppConfig(*options));
  if (!app.Init()) {
    std::fprintf(stderr, "redslice: no usable display; run with --headless (see --help)\n");
    return 1;
  }
#ifdef REDSLICE_NATIVE_LAYER
  // Declared after `app`, so the layer (its textures, its class) goes first.
  auto nativeLayer = desktop::DesktopNativeLayer::Install(app);
#endif
  InstallEngineModules(app);
  RegisterGameComponents();
  WireManagers();
  BuildStartScene(options->gallery ? FirstPage::Gallery : FirstPage::StartUp);
  if (options->autoplay) InstallAutoplayBot();
  int rc = app.Run();
  ShutdownEngineModules();
  return rc;
}
