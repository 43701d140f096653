// Round trip of one backend request through the game's client: MessageManager builds it,
// NetManager posts it through HttpUtils and engine/web, the reply is decoded and dispatched
// to a listener. The reference backend runs as a child process on a free loopback port; the
// frames are stepped headless, back to back, as fast as they go.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BackendProcess.h"
#include "bench/support/HeadlessStart.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"

namespace {

using Clock = std::chrono::steady_clock;
using P = NetProtocol::Protocol;

class Client {
 public:
  Client() {
    engine::Log::SetConsole(false);
    m_Dir = std::filesystem::temp_directory_path() / ("net-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_Dir);
    std::string error;
    m_Backend = redslice::backend::BackendProcess::Start(
        REDSLICE_BACKEND_EXE,
        {"--port", "0", "--db", (m_Dir / "backend.db").string(), "--seed", "1"}, error);
    if (!m_Backend) throw std::runtime_error(error);
    m_App = bench::StartHeadless(0.25f, engine::Time::TargetFrameRate());
    if (!m_App) throw std::runtime_error("headless application did not start");
    ConstValue::Host_Http_Server = m_Backend->BaseUrl();
    using Login = NetProtocol::S2CMessage<NetProtocol::S2C_Login>;
    using Counts = NetProtocol::S2CMessage<NetProtocol::S2C_RETURN_MONEY_DATA>;
    NetManager::Instance().AddListener<Login>(P::LOGIN,
                                              [](P, Login l) { ConstValue::UserID = l.data.uid; });
    NetManager::Instance().AddListener<Counts>(P::RETURN_MONEY_DATA,
                                               [this](P, Counts) { ++m_Replies; });
    // Signed as the native layer signs them, with the backend's key.
    const auto signer =
        redslice::backend::DeviceSigner::FromKeyFile(m_Backend->KeyPath(), "net-bench-device");
    const std::int64_t now = redslice::backend::WallClockMs();
    MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", signer.RiskToken(now),
                                         signer.WeChatCode(now));
    StepUntil([] { return ConstValue::UserID != 0; });
  }
  ~Client() {
    m_App.reset();
    m_Backend->Stop();
    std::filesystem::remove_all(m_Dir);
  }

  // One request and its reply; returns the frames it took.
  int64_t RoundTrip() {
    int64_t before = m_Replies;
    MessageManager::Instance().C2S_RETURN_MONEY_DATA();
    return StepUntil([&] { return m_Replies > before; });
  }

 private:
  template <class Done>
  int64_t StepUntil(Done done) {
    auto limit = Clock::now() + std::chrono::seconds(10);
    int64_t frames = 0;
    while (!done()) {
      if (Clock::now() > limit) throw std::runtime_error("no reply within 10 s");
      m_App->Step();
      ++frames;
    }
    return frames;
  }

  std::filesystem::path m_Dir;
  std::unique_ptr<redslice::backend::BackendProcess> m_Backend;
  std::unique_ptr<engine::Application> m_App;
  int64_t m_Replies = 0;
};

void BM_BackendRoundTrip(benchmark::State& state) {
  Client client;
  std::vector<double> ms;
  int64_t frames = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    frames += client.RoundTrip();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["frames_per_trip"] = static_cast<double>(frames) / static_cast<double>(ms.size());
}
BENCHMARK(BM_BackendRoundTrip)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
