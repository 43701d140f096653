/*
 * Runs the application from start to quit without a visible window, and checks the command line
 * that configures such a run. One test lets a frame budget run out, another feeds accepted and
 * refused argument lists to the parser, and the last sends a window close while an offer, a video
 * and a request are pending. The two run tests follow the same order: configuration, Init,
 * component registration, start scene, then Run, whose result must be 0. The closing test also
 * points the backend address and the data folder at its own before the application exists, so the
 * run talks to a loopback port and saves into a temporary folder.
 */
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Bootstrap.h"
#include "app/LaunchOptions.h"
#include "core/LoopManager.h"
#include "data/ConstValue.h"
#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/time/Time.h"
#include "native/DesktopNativeLayer.h"
#include "net/MessageManager.h"
#include "net/SDKManager.h"
#include "rewards/redpackets/RedPacketManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "tests/support/Harness.h"

TEST(Launcher, AFrameBudgetEndsThroughTheQuitPath) {
  engine::AppConfig config;
  config.headless = true;
  config.frames = 30;
  config.scale = 0.25f;
  engine::Application app(config);
  ASSERT_TRUE(app.Init());
  RegisterGameComponents();
  BuildStartScene();
  int quits = 0;
  LoopManager::Instance().AddOnApplicationQuitListener(EventAction<>([&] { ++quits; }));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(engine::Time::FrameCount(), 30);
  EXPECT_EQ(engine::Time::TargetFrameRate(), 15) << "Main fixes the frame rate";
}

TEST(Launcher, OptionsAreParsedOrRefused) {
  std::string error;
  // A repeated --screenshot adds an entry instead of replacing the last one: 29:/tmp/a.png becomes
  // frame 29 with path /tmp/a.png, first of two.
  const char* good[] = {"redslice",      "--headless",
                        "--frames",      "30",
                        "--seed",        "7",
                        "--scale",       "0.5",
                        "--screenshot",  "29:/tmp/a.png",
                        "--screenshot",  "3:b.png",
                        "--data-dir",    "/tmp/d",
                        "--window-size", "960x540",
                        "--renderer",    "Software"};
  auto o = ParseLaunchOptions(std::size(good), good, error);
  // Fatal on failure, because the lines below dereference the result.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(*o->seed, 7u);
  EXPECT_FLOAT_EQ(o->scale, 0.5f);
  ASSERT_EQ(o->screenshots.size(), 2u);
  EXPECT_EQ(o->screenshots[0].first, 29);
  EXPECT_EQ(o->screenshots[0].second, "/tmp/a.png");
  EXPECT_EQ(o->width, 960);
  EXPECT_EQ(o->height, 540);
  EXPECT_EQ(o->renderer, engine::RendererKind::Software);
  EXPECT_FALSE(o->version);
  const char* version[] = {"redslice", "--version"};
  o = ParseLaunchOptions(std::size(version), version, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->version);

  // Each list breaks one rule: an unknown flag, a missing or empty value, a value of the wrong
  // form or one out of range. 8x600 is well formed like the accepted 960x540, so it is the size
  // itself that is refused.
  const std::vector<std::vector<const char*>> bad = {
      {"redslice", "--bogus"},
      {"redslice", "--frames"},
      {"redslice", "--frames", "-1"},
      {"redslice", "--frames", "3x"},
      {"redslice", "--scale", "0"},
      {"redslice", "--screenshot", "abc"},
      {"redslice", "--screenshot", "5:"},
      {"redslice", "--seed", "-4"},
      {"redslice", "--data-dir", ""},
      {"redslice", "--window-size", "960"},
      {"redslice", "--window-size", "960x"},
      {"redslice", "--window-size", "8x600"},
      {"redslice", "--window-size", "960x540x2"},
      {"redslice", "--renderer", "fastest"},
      {"redslice", "--renderer"},
  };
  for (const auto& args : bad) {
    EXPECT_FALSE(ParseLaunchOptions(int(args.size()), args.data(), error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

// A loopback port that takes connections (the kernel's backlog) and never answers them.
class SilentServer {
 public:
  SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port was left at zero, so bind lets the kernel pick a free one and getsockname reads it
    // back. Listening is enough for clients to connect, as accept is never called. If bind or
    // listen fails, the port stays 0.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, 8) == 0)
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_;
  int port_ = 0;
};

// Closing the window while an offer is open, a rewarded video plays and a backend request
// waits for its reply ends the run at once through the quit path: the save is written and
// nothing waits.
TEST(Launcher, ClosingTheWindowMidOfferMidVideoAndMidRequestQuitsAndSaves) {
  testing_support::LogCapture log;
  // Declared before the application, so it is destroyed after it and the port stays open for the
  // whole run.
  SilentServer backend;
  ASSERT_TRUE(ConstValue::SetHostHttpServer(backend.Url()));
  // The process id keeps test processes running side by side out of each other's folder; the
  // removal below clears what an earlier process with the same id left.
  const std::string data =
      (std::filesystem::temp_directory_path() / ("redslice-close-" + std::to_string(::getpid())))
          .string();
  std::filesystem::remove_all(data);
  engine::Files::SetDataFolder(data);
  engine::AppConfig config;
  config.headless = true;
  config.scale = 0.25f;
  engine::Application app(config);
  ASSERT_TRUE(app.Init());
  auto native = desktop::DesktopNativeLayer::Install(app, /*instantAds=*/false);
  InstallEngineModules(app);
  RegisterGameComponents();
  WireManagers();
  BuildStartScene(FirstPage::MainMenu);
  for (int i = 0; i < 5; ++i) app.Step();

  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), "刀切红包视频",
                                                   "大量红包");
  bool rewarded = false;
  SDKManager::Instance().PlayStimulateAD(
      "close-test", SDKListener::ADCompletedAction(
                        [&](std::string, std::string, std::string) { rewarded = true; }));
  MessageManager::Instance().C2S_SAVING_POT();
  for (int i = 0; i < 3; ++i) app.Step();
  ASSERT_TRUE(log.Contains("RedPacketPanel")) << "the offer is open";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // SDL copies the event into its queue, where it waits until Run polls it. The frame count is
  // read after this, so the expected difference is exactly one.
  SDL_PushEvent(&quit);
  const int64_t framesBefore = engine::Time::FrameCount();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(engine::Time::FrameCount(), framesBefore + 1) << "the close ends the next frame";
  EXPECT_FALSE(rewarded) << "a video cut short gives no reward";
  // The modules go down first, then the native layer, and the application last, when it leaves
  // scope.
  ShutdownEngineModules();
  native.reset();
  const auto save = engine::Files::ReadAll(data + "/PlayerData.json");
  ASSERT_TRUE(save);
  // Looks for the key alone, so the check holds whatever value was saved.
  EXPECT_NE(save->find("\"IsGuide\""), std::string::npos);
  std::filesystem::remove_all(data);
}
