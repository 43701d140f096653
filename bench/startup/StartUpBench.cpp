// The start-up path a player waits through, outside the notice's fixed four seconds:
// - StartUpToNotice: the real executable from process start to the notice's first frame
//   (headless at 1080 × 1920; the run then quits through the quit path, which is included);
// - LoadingToMainMenu: the loading page opening to the main menu's first frame with a token
//   login against the local reference backend (one sample a process: the game's managers
//   are singletons; run the binary again for more);
// - VideoDecodeFrame: decoding and converting one 1080 × 1920 frame of the intro video;
// - NewPlayerPeakMemory: the peak resident memory of the real executable through a new
//   player's first start (notice, WeChat login, the intro video, then play by the bot) and of
//   the same folder's second start (no video), headless against the reference backend;
// - WindowPeakMemory: the same first start in a real 540 × 960 window, played for ten minutes
//   (9000 frames at 15 a second; WINDOW_FRAMES=N for another length), on an Xvfb of its own.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BackendProcess.h"
#include "bench/support/Spawn.h"
#include "core/TimeUtils.h"
#include "data/PlayerData.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/video/VideoDecoder.h"
#include "tests/scenes/startup/StartUpScene.h"
#include "tests/support/XServer.h"
#include "ui/UIManager.h"

namespace {

using bench_support::Spawn;
using Clock = std::chrono::steady_clock;
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

void UseTrees() {
  setenv("REDSLICE_RESOURCES", REDSLICE_RESOURCE_DIR, 0);
  setenv("REDSLICE_GENERATED", REDSLICE_GENERATED_DIR, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void StartUpToNotice(benchmark::State& state) {
  UseTrees();
  const auto dir = std::filesystem::temp_directory_path() / "bench-startup-notice";
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    if (Spawn({REDSLICE_GAME_EXE, "--headless", "--frames", "1", "--scale", "1", "--data-dir",
               dir.string()}) != 0)
      state.SkipWithError("the game did not run");
  }
  std::filesystem::remove_all(dir);
}

// An account made with a signed WeChat code, as a first run leaves it.
int64_t MakeAccount(const redslice::backend::BackendProcess& backend, const std::string& keyFile) {
  const auto signer =
      redslice::backend::DeviceSigner::FromKeyFile(keyFile, "0123456789abcdef0123456789abcdef");
  const nlohmann::json body = {{"code", signer.WeChatCode(TimeUtils::NowMilliseconds())},
                               {"blackBox", signer.RiskToken(TimeUtils::NowMilliseconds())},
                               {"channel", "desktop"}};
  httplib::Client client("127.0.0.1", backend.Port());
  auto reply = client.Post("/fruit/user/login", body.dump(), "application/json");
  if (!reply) return 0;
  auto json = nlohmann::json::parse(reply->body, nullptr, false);
  if (!json.is_object() || json.value("mid", 0) != 12) return 0;
  return json["message"]["data"].value("uid", int64_t(0));
}

void LoadingToMainMenu(benchmark::State& state) {
  UseTrees();
  engine::Log::SetConsole(false);
  const auto dir = std::filesystem::temp_directory_path() / "bench-startup-login";
  std::filesystem::create_directories(dir);
  std::string error;
  auto backend = redslice::backend::BackendProcess::Start(
      REDSLICE_BACKEND_EXE, {"--port", "0", "--db", (dir / "backend.db").string()}, error);
  int64_t uid = 0;
  try {
    if (backend) uid = MakeAccount(*backend, (dir / "backend.db.key").string());
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!uid) {
    state.SkipWithError(("no backend account: " + error).c_str());
    for (auto _ : state) {
    }
    return;
  }
  startup_test::StartUpOptions options;
  options.scale = 1;
  options.save = [uid](PlayerData& save) {
    // The device the account was made for, so the token login comes from its owner.
    std::ofstream(engine::Files::DataPath("device.id")) << kDevice << "\n";
    save.IsGuide = false;
    save.CoreData.Set("LoginManager", fmt::format(R"({{"m_NextLoginTime":{},"m_UserID":{}}})",
                                                  TimeUtils::NowMilliseconds() + 86400000, uid));
  };
  startup_test::StartUpScene scene(backend->BaseUrl(), options);
  int frames = 0;
  for (auto _ : state) {
    scene.Until([] { return startup_test::StartUpScene::Loading() != nullptr; }, 200);
    const auto start = Clock::now();
    scene.Until([&] { return ++frames, UIManager::Instance().IsOpen("MainMenuPage"); }, 3000);
    scene.Frames(1);  // the menu's first frame drawn
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["frames"] = frames + 1;
  backend->Stop();
  std::filesystem::remove_all(dir);
}

// A reference backend of the run's own, in a fresh folder; null (the benchmark skipped) when it
// does not start.
std::unique_ptr<redslice::backend::BackendProcess> StartBackend(benchmark::State& state,
                                                                const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  auto backend = redslice::backend::BackendProcess::Start(
      REDSLICE_BACKEND_EXE, {"--port", "0", "--db", (dir / "backend.db").string()}, error);
  if (!backend) state.SkipWithError(("the backend does not start: " + error).c_str());
  return backend;
}

// One run of the game with the bot in `data`, against `backend`: its peak resident memory in
// megabytes, 0 when it failed.
double PeakOfRun(const redslice::backend::BackendProcess& backend, const std::filesystem::path& dir,
                 const std::string& data, std::vector<std::string> options) {
  std::vector<std::string> args = {REDSLICE_GAME_EXE, "--autoplay",
                                   "--seed",          "7",
                                   "--data-dir",      (dir / data).string(),
                                   "--backend",       backend.BaseUrl(),
                                   "--risk-key",      (dir / "backend.db.key").string()};
  args.insert(args.end(), options.begin(), options.end());
  long kilobytes = 0;
  return Spawn(args, &kilobytes) == 0 ? double(kilobytes) / 1024.0 : 0;
}

void NewPlayerPeakMemory(benchmark::State& state) {
  UseTrees();
  const auto dir = std::filesystem::temp_directory_path() / "bench-startup-memory";
  auto backend = StartBackend(state, dir);
  double first = 0, second = 0;
  for (auto _ : state) {
    if (!backend) continue;
    const std::vector<std::string> headless = {"--headless", "--frames", "1500"};
    first = PeakOfRun(*backend, dir, "player", headless);
    second = PeakOfRun(*backend, dir, "player", headless);
    if (!first || !second) state.SkipWithError("the game did not run");
  }
  state.counters["first_start_peak_MB"] = first;
  state.counters["second_start_peak_MB"] = second;
  if (backend) backend->Stop();
  std::filesystem::remove_all(dir);
}

void WindowPeakMemory(benchmark::State& state) {
  UseTrees();
  const testing_support::XServer server;
  if (server.Display().empty()) {
    state.SkipWithError("no Xvfb to open the window on");
    for (auto _ : state) {
    }
    return;
  }
  server.UseForWindows();
  const auto dir = std::filesystem::temp_directory_path() / "bench-startup-window";
  auto backend = StartBackend(state, dir);
  double peak = 0;
  for (auto _ : state) {
    if (!backend) continue;
    peak = PeakOfRun(*backend, dir, "player",
                     {"--window-size", "540x960", "--frames",
                      std::getenv("WINDOW_FRAMES") ? std::getenv("WINDOW_FRAMES") : "9000"});
    if (!peak) state.SkipWithError("the game did not run");
  }
  state.counters["peak_MB"] = peak;
  if (backend) backend->Stop();
  std::filesystem::remove_all(dir);
}

void VideoDecodeFrame(benchmark::State& state) {
  UseTrees();
  const std::string file = std::string(REDSLICE_GENERATED_DIR) + "/Videos/Intro.mp4";
  std::string error;
  auto decoder = engine::VideoDecoder::Open(file, error);
  if (!decoder) {
    state.SkipWithError(error.c_str());
    for (auto _ : state) {
    }
    return;
  }
  std::vector<uint8_t> rgba(size_t(decoder->Width()) * decoder->Height() * 4);
  double t = 0;
  for (auto _ : state) {
    if (decoder->AdvanceTo(t, rgba.data(), decoder->Width() * 4, 1) ==
        engine::VideoDecoder::Step::End) {
      state.PauseTiming();
      decoder = engine::VideoDecoder::Open(file, error);
      t = 0;
      state.ResumeTiming();
      decoder->AdvanceTo(t, rgba.data(), decoder->Width() * 4, 1);
    }
    t += 1.0 / 15;
  }
  state.counters["width"] = decoder->Width();
  state.counters["height"] = decoder->Height();
}

}  // namespace

BENCHMARK(StartUpToNotice)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadingToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(VideoDecodeFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(NewPlayerPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
