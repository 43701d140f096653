// The desktop launcher: options, data folder, log file, resource roots, then the frame loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/Bootstrap.h"
#include "app/LaunchOptions.h"
#include "app/LocalBackend.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "screens/SettingPage.h"
#ifdef REDSLICE_NATIVE_LAYER
#include "native/DesktopNativeLayer.h"
#endif

namespace {

// The content tree and the generated content beside it. The environment wins, so tests and
// unusual installs can point elsewhere; then the installed tree beside the executable
// (<prefix>/bin/redslice → <prefix>/share/redslice/); then the source and build trees a
// developer's build was made from.
std::string ContentRoot(const char* variable, const char* installed, const char* built) {
  if (const char* v = std::getenv(variable); v && *v) return v;
  const std::filesystem::path beside =
      std::filesystem::path(engine::Files::ExecutableFolder()) / "../share/redslice" / installed;
  std::error_code ec;
  if (std::filesystem::is_directory(beside, ec))
    return std::filesystem::weakly_canonical(beside, ec).string();
  return built;
}

void SetUpResources() {
  std::vector<std::string> roots;
  roots.push_back(ContentRoot("REDSLICE_RESOURCES", "resources", REDSLICE_RESOURCE_DIR));
  roots.push_back(ContentRoot("REDSLICE_GENERATED", "generated", REDSLICE_GENERATED_DIR));
  engine::Log::Info("app: content from {} and {}", roots[0], roots[1]);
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

// Two games on one data folder would overwrite each other's save. A start from the desktop's
// menu has no terminal to read, so a windowed start also says so in a message box.
bool TakeDataFolder(bool headless) {
  std::string holder;
  if (engine::Files::LockDataFolder(&holder)) return true;
  const std::string what = fmt::format(
      "Redslice{} is already running on the data folder {}.\n"
      "Close it first, or give this one its own folder with --data-dir.\n",
      holder.empty() ? "" : " (process " + holder + ")", engine::Files::DataFolder());
  std::fprintf(stderr, "redslice: another %s", what.c_str());
  if (!headless) engine::Application::ShowMessage("Redslice is already running", "Another " + what);
  return false;
}

// The reference backend also answers the address lookup, so both follow the backend.
bool UseBackend(const std::string& url) {
  if (!ConstValue::SetHostHttpServer(url)) return false;
  ConstValue::SetHostRequestIPAddress(ConstValue::Host_Http_Server + "ip/lookup");
  return true;
}

// --risk-key, else $REDSLICE_RISK_KEY, else the key the launcher's own backend makes in the
// data folder (as a player starts the game, nothing names one).
std::string KeyFile(const LaunchOptions& o) {
  if (!o.riskKey.empty()) return o.riskKey;
#ifdef REDSLICE_NATIVE_LAYER
  if (const char* fromEnvironment = std::getenv(desktop::DesktopNativeLayer::kKeyFileVariable);
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
#endif
  return engine::Files::DataPath(std::string(LocalBackend::DatabaseName) + ".key");
}

engine::AppConfig ToAppConfig(const LaunchOptions& o) {
  engine::AppConfig c;
  c.headless = o.headless;
  c.drawAll = o.drawAll;
  c.frames = o.frames;
  c.scale = o.scale;
  c.width = o.width;
  c.height = o.height;
  if (!o.headless) c.windowSettings = engine::Files::DataPath("window.json");
  if (!o.headless) c.rendererSettings = engine::Files::DataPath("renderer.json");
  c.renderer = o.renderer;
  c.screenshots = o.screenshots;
  return c;
}

// The frame loop guards every component, hook and routine; what still escapes is logged and
// the save is written before the launcher exits with an error, so the player keeps progress.
int RunGuarded(engine::Application& app) {
  std::string failure;
  try {
    return app.Run();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  engine::Log::Error("redslice: the frame loop ended with an exception: {}", failure);
  if (DataManager::Exists()) DataManager::Instance().SaveData();
  return 1;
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
  if (options->version) {
    std::printf("redslice %s\n", SettingPage::AppVersion());
    return 0;
  }
  if (!options->dataDir.empty()) engine::Files::SetDataFolder(options->dataDir);
  if (!TakeDataFolder(options->headless)) return 2;
  engine::Log::SetFile(engine::Files::DataPath("redslice.log"));
  if (options->seed) engine::Random::Seed(*options->seed);
  UseTestClock();
  SetUpResources();
  if (!options->backend.empty() && !UseBackend(options->backend)) {
    std::fprintf(stderr, "redslice: --backend needs an http(s) address\n%s", LaunchUsage());
    return 2;
  }
  // Declared before `app`, so it stops after the game's last requests.
  std::unique_ptr<LocalBackend> localBackend;
  if (options->backend.empty()) {
    localBackend = LocalBackend::StartUnlessOneAnswers(ConstValue::Host_Http_Server,
                                                       !KeyFile(*options).empty());
    if (localBackend) UseBackend(localBackend->Url());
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
  if (auto icon = engine::Resources::Resolve("Icons/Redslice", {".svg"})) app.SetIcon(*icon);
#ifdef REDSLICE_NATIVE_LAYER
  desktop::DesktopNativeLayer::UseKeyFile(KeyFile(*options));
  // Declared after `app`, so the layer (its textures, its class) goes first.
  auto nativeLayer = desktop::DesktopNativeLayer::Install(app);
#endif
  InstallEngineModules(app);
  RegisterGameComponents();
  WireManagers();
  BuildStartScene(options->gallery ? FirstPage::Gallery : FirstPage::StartUp);
  if (options->autoplay) InstallAutoplayBot();
  int rc = RunGuarded(app);
  ShutdownEngineModules();
  return rc;
}
