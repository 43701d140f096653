// The desktop launcher: options, data folder, log file, resource roots, then the frame loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fmt/format.h>

#include "app/Autoplay.h"
#include "app/Bootstrap.h"
#include "app/LaunchOptions.h"
#include "app/LaunchSession.h"
#include "app/LocalBackend.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/native/NativeAnswers.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/session/SessionRecorder.h"
#include "engine/session/SessionReplayer.h"
#include "screens/settings/SettingPage.h"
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

// A recording or a replay, joined to the application once it is up.
struct Session {
  std::optional<engine::session::SessionTape> tape;
  std::unique_ptr<engine::session::SessionRecorder> recorder;
  std::unique_ptr<engine::session::SessionReplayer> replayer;

  bool Replaying() const { return tape.has_value(); }
  // Exit code 2 with the reason for an unusable file or folder; 0 to go on.
  int Load(LaunchOptions& options) {
    if (options.replayFile.empty()) return 0;
    std::string error;
    tape = engine::session::ReadTape(options.replayFile, error);
    if (!tape || !ChooseReplayFolder(*tape, options, error)) {
      std::fprintf(stderr, "redslice: cannot replay: %s\n", error.c_str());
      return 2;
    }
    return 0;
  }
  // In the locked data folder, before anything of the game starts.
  int Prepare(LaunchOptions& options) {
    std::string error;
    if (Replaying()) {
      if (!ApplyReplayHeader(tape->header, options, error)) {
        std::fprintf(stderr, "redslice: cannot replay: %s\n", error.c_str());
        return 2;
      }
      engine::Log::Info("replay: {} frames of build {} in {}", tape->frames, tape->header.build,
                        engine::Files::DataFolder());
      return 0;
    }
    if (options.seed) engine::Random::Seed(*options.seed);
    if (options.recordFile.empty()) return 0;
    // From the stream's start, as its replay draws.
    const uint64_t seed = engine::Random::CurrentSeed();
    engine::Random::Seed(seed);
    recorder = engine::session::SessionRecorder::Create(options.recordFile,
                                                        RecordingHeader(options, seed), error);
    if (!recorder) {
      std::fprintf(stderr, "redslice: cannot record: %s\n", error.c_str());
      return 2;
    }
    return 0;
  }
  void Attach(engine::Application& app) {
    if (recorder) recorder->Attach(app, &GameStateChecksum);
    if (Replaying()) {
      replayer = std::make_unique<engine::session::SessionReplayer>(std::move(*tape));
      replayer->Attach(app, &GameStateChecksum);
    }
  }
  // The launcher's exit code once the run is over.
  int Finish(int rc) {
    if (recorder && !recorder->Finish() && rc == 0) return 1;
    if (!replayer) return rc;
    if (std::optional<engine::session::Divergence> d = replayer->Finish()) {
      std::fprintf(stderr, "redslice: the replay diverges from the recording at frame %lld: %s\n",
                   static_cast<long long>(d->frame), d->what.c_str());
      return 3;
    }
    return rc;
  }
};

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Blocks of 128 KB and more (pictures, pages, decoded sounds, video frames) always get pages
  // of their own, handed back when freed. glibc would otherwise raise that threshold to the
  // size of each such block freed, and the pictures let go and read again over a session would
  // then come from the heap and leave it full of holes it cannot return.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
  Session session;
  if (int rc = session.Load(*options)) return rc;
  if (!options->dataDir.empty()) engine::Files::SetDataFolder(options->dataDir);
  if (!TakeDataFolder(options->headless)) return 2;
  engine::Log::SetFile(engine::Files::DataPath("redslice.log"));
  if (!session.Replaying()) UseTestClock();  // a replay's clock is the recording's
  SetUpResources();
  if (!options->backend.empty() && !UseBackend(options->backend)) {
    std::fprintf(stderr, "redslice: --backend needs an http(s) address\n%s", LaunchUsage());
    return 2;
  }
  // Declared before `app`, so it stops after the game's last requests.
  std::unique_ptr<LocalBackend> localBackend;
  if (options->backend.empty() && !session.Replaying()) {  // a replay talks to no backend
    localBackend = LocalBackend::StartUnlessOneAnswers(ConstValue::Host_Http_Server,
                                                       !KeyFile(*options).empty());
    if (localBackend) UseBackend(localBackend->Url());
  }
  if (!options->inputFile.empty() && !engine::Input::LoadScript(options->inputFile)) {
    std::fprintf(stderr, "redslice: cannot use input script %s\n%s", options->inputFile.c_str(),
                 LaunchUsage());
    return 2;
  }
  if (int rc = session.Prepare(*options)) return rc;

  engine::AppConfig config = ToAppConfig(*options);
  if (session.Replaying()) config.frames = session.tape->frames;
  engine::Application app(std::move(config));
  if (!app.Init()) {
    std::fprintf(stderr, "redslice: no usable display; run with --headless (see --help)\n");
    return 1;
  }
  session.Attach(app);
  if (auto icon = engine::Resources::Resolve("Icons/Redslice", {".svg"})) app.SetIcon(*icon);
#ifdef REDSLICE_NATIVE_LAYER
  // A replay has the layer only for what it draws (banners, ad cards): it gets no key, and
  // everything it answers is dropped for the file's answers.
  if (!session.Replaying()) desktop::DesktopNativeLayer::UseKeyFile(KeyFile(*options));
  // Declared after `app`, so the layer (its textures, its class) goes first.
  auto nativeLayer = desktop::DesktopNativeLayer::Install(app);
#else
  // A replay's answers come from its file, delivered where the layer's would have been.
  if (session.Replaying()) engine::NativeAnswers::AttachTo(app);
#endif
  InstallEngineModules(app);
  RegisterGameComponents();
  WireManagers();
  BuildStartScene(options->gallery ? FirstPage::Gallery : FirstPage::StartUp);
  if (options->autoplay) {
    InstallAutoplayBot();
#ifdef REDSLICE_NATIVE_LAYER
    // The bot watches an ad's card as a player does (the card takes the pointer from the game).
    if (AutoplayBot* bot = InstallAutoplay())
      bot->HoldWhile([&nativeLayer] { return nativeLayer && nativeLayer->AdPlaying(); });
#endif
  }
  int rc = session.Finish(RunGuarded(app));
  ShutdownEngineModules();
  return rc;
}
