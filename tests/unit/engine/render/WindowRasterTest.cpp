// The real window on a machine whose GL runs on the processor (an X server of its own, Xvfb,
// whose GL is Mesa's llvmpipe): the game's own raster draws into the window's surface, with the
// same pixels as a headless run at the same size and with no GL library loaded.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/files/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

using engine::RendererKind;

// Libraries of a GL stack: the dispatch libraries, Mesa's drivers and the compiler llvmpipe
// brings along.
std::vector<std::string> GlLibrariesMapped() {
  // The kernel lists here what is mapped into this process at the moment of the call, so libraries
  // loaded by a child process do not show up.
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    // The mapped file's path is the last field of a line. Without any space, npos + 1 wraps to 0
    // and the whole line is taken.
    const std::string file = line.substr(line.find_last_of(' ') + 1);
    const std::string name = std::filesystem::path(file).filename().string();
    // rfind with position 0 tests for a prefix. Driver names begin differently, so those are
    // recognised by the _dri.so inside them.
    const bool gl = name.rfind("libGL", 0) == 0 || name.rfind("libEGL", 0) == 0 ||
                    name.rfind("libLLVM", 0) == 0 || name.find("_dri.so") != std::string::npos;
    // A library is mapped in several pieces that normally follow each other, so comparing with the
    // last name found is enough to list it once.
    if (gl && (found.empty() || found.back() != name)) found.push_back(name);
  }
  return found;
}

std::string RendererName(const engine::Application& app) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(app.Renderer(), &info) == 0 ? info.name : "";
}

// Upright, stretched and shrunk, mirrored, turned, tinted and half transparent pictures over a
// full-screen one drawn at half size.
void BuildScene() {
  engine::SceneObject& camera = engine::World::Get().CreateObject("Main Camera");
  camera.GetTransform().localPosition = {0, 0, -10};
  camera.AddComponent<engine::Camera>();
  // The return type has to be a reference: the callers change the renderer that sits on the
  // object, and a copy would leave the scene as it was.
  auto add = [](std::shared_ptr<engine::Sprite> sprite, engine::Vec3 at, int order = 0) -> auto& {
    engine::SceneObject& o = engine::World::Get().CreateObject("Sprite");
    o.GetTransform().localPosition = at;
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = std::move(sprite);
    r.sortingOrder = order;
    return r;
  };
  auto picture = [](const char* path) { return engine::Resources::Load<engine::Sprite>(path); };
  add(picture("Sprites/Field/Background"), {0, 0, 5}, -10);
  auto packet = picture("Sprites/UI/Icon_RedPacket");
  // One picture serves four objects, so only transform, flip and colour differ between them and
  // each variant asks something else of the raster.
  auto& stretched = add(packet, {-2.5f, 5, 0});
  stretched.GetTransform().localScale = {1.7f, 1.3f, 1};
  auto& mirrored = add(packet, {2.5f, 5, 0});
  mirrored.flipX = true;
  mirrored.color = {1, 0.6f, 0.3f, 1};
  auto& turned = add(packet, {-2.5f, -1, 0});
  turned.GetTransform().SetLocalEulerAngles({0, 0, 30});
  // Order 1 puts the half transparent picture over the rest, so its blending is part of the
  // comparison.
  auto& faded = add(picture("Sprites/UI/Bg_Festive"), {2.5f, -1, 0}, 1);
  faded.GetTransform().localScale = {0.4f, 0.3f, 1};
  faded.color = {0.2f, 0.8f, 1, 0.5f};
  add(packet, {0, -6, 0}).GetTransform().localScale = {0.5f, 0.5f, 1};
}

// Rows follow each other without padding, so pixels holds width × height entries. The default of 0
// × 0 stands for a picture that could not be drawn or read.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // RGBA32
};

// Draws the scene for a few frames (pictures are pre-scaled from the second) and reads the
// last one back.
Picture Draw(engine::Application& app, const std::string& name) {
  app.SetClearColor({0, 0, 0, 1});
  engine::Renderer::Install(app);
  BuildScene();
  for (int i = 0; i < 4; ++i) app.Step();
  const std::string path = render_test::OutputPath(name);
  Picture picture;
  // A failed save gives an empty picture, which the caller's check of the size then reports.
  if (!app.SaveScreenshot(path)) return picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  // The PNG may decode to another layout; converting gives both runs the same 32-bit pixels to
  // compare.
  SDL_Surface* rgba =
      loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rgba) {
    picture = {rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
      picture.pixels.insert(picture.pixels.end(), row, row + rgba->w);
    }
  }
  // SDL accepts null here, so a failed load or conversion needs no branch of its own.
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  // The world is shared by the whole process. Left in place, these objects would be drawn again in
  // the next picture.
  engine::World::Get().Clear();
  return picture;
}

// Each test gets its own X server, made with the fixture before SetUp runs, and its own file for
// the remembered renderer. Applications are locals of the tests, so their windows close before the
// server goes away.
class WindowRaster : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty display name means that no server came up. Skipping in SetUp also keeps the test
    // body from running.
    if (server_.Display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    server_.UseForWindows();  // the test environment asks for the dummy driver, which has none
    engine::RegisterRenderComponents();
    // In a fresh folder nothing is remembered yet, so a choice saved by an earlier test cannot
    // decide this one.
    settings_ = (testing_support::FreshFolder("window-raster") / "renderer.json").string();
  }
  std::unique_ptr<engine::Application> OpenWindow(RendererKind kind, int width = 540,
                                                  int height = 960) {
    engine::AppConfig config;
    config.width = width;
    config.height = height;
    config.renderer = kind;
    config.rendererSettings = settings_;
    auto app = std::make_unique<engine::Application>(std::move(config));
    if (!app->Init()) return nullptr;
    engine::Time::SetTargetFrameRate(1000);  // the test does not wait for the frame pacing
    return app;
  }
  testing_support::XServer server_{"1200x2000x24"};  // room for a full-size window
  std::string settings_;
};

// Half size takes the scaled row paths, full size the unscaled ones.
TEST_F(WindowRaster, DrawsTheHeadlessPixelsIntoTheWindowWithNoGlLoaded) {
  struct Size {
    int width, height;
    const char* name;
  };
  for (const Size& size : {Size{540, 960, "half"}, Size{1080, 1920, "full"}}) {
    SCOPED_TRACE(size.name);
    Picture window;
    {
      // Needed in each round, because the headless half of the round before has switched windows
      // off.
      server_.UseForWindows();
      auto app = OpenWindow(RendererKind::Software, size.width, size.height);
      ASSERT_NE(app, nullptr);
      EXPECT_EQ(RendererName(*app), "software");
      window = Draw(*app, std::string("window-raster-") + size.name + ".png");
      // Asked after drawing and while the window is still open, so a library loaded late by the
      // first frames would be seen too.
      EXPECT_EQ(GlLibrariesMapped(), std::vector<std::string>{}) << "the own raster loads no GL";
    }
    // The window's application ended with the block above; only now is the driver switched for the
    // headless one.
    testing_support::UseNoWindows();
    engine::AppConfig config;
    config.width = size.width;
    config.height = size.height;
    auto headless = testing_support::StartHeadless(std::move(config));
    const Picture offscreen =
        Draw(*headless, std::string("window-raster-") + size.name + "-headless.png");
    // The loop below indexes both pictures with one counter, so equal sizes have to be certain
    // first.
    ASSERT_EQ(window.width, size.width);
    ASSERT_EQ(window.height, size.height);
    ASSERT_EQ(offscreen.width, window.width);
    ASSERT_EQ(offscreen.height, window.height);
    // Counted, not expected one by one: the full size has 2,073,600 pixels and could fail on each
    // of them.
    int differing = 0;
    for (size_t i = 0; i < window.pixels.size(); ++i)
      differing += window.pixels[i] != offscreen.pixels[i];
    EXPECT_EQ(differing, 0) << "pixels that differ between the window and the headless picture";
  }
}

TEST_F(WindowRaster, AProbeThatFindsASoftwareGlIsRememberedAndLaterStartsSkipIt) {
  {
    // No settings file exists yet, so Auto has nothing to go by and must probe.
    auto app = OpenWindow(RendererKind::Auto);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(RendererName(*app), "software") << "Xvfb's GL runs on the processor";
    EXPECT_EQ(GlLibrariesMapped(), std::vector<std::string>{}) << "the probe ran in a child";
  }
  auto text = engine::Files::ReadAll(settings_);
  ASSERT_TRUE(text);
  // The search is for the exact text, so the file has to be written without spaces around the
  // colon.
  EXPECT_NE(text->find("\"renderer\":\"software\""), std::string::npos) << *text;
}

TEST_F(WindowRaster, ARememberedChoiceIsTakenWithoutAProbe) {
  ASSERT_TRUE(engine::Files::WriteAtomic(settings_, R"({"renderer":"software"})"));
  auto app = OpenWindow(RendererKind::Auto);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(RendererName(*app), "software");
  EXPECT_EQ(GlLibrariesMapped(), std::vector<std::string>{}) << "no probe, so no GL";
}

TEST_F(WindowRaster, ForcedAcceleratedTakesSdlsRendererWhateverIsRemembered) {
  // The remembered choice contradicts the requested one on purpose: if it won, the renderer would
  // be called software.
  ASSERT_TRUE(engine::Files::WriteAtomic(settings_, R"({"renderer":"software"})"));
  auto app = OpenWindow(RendererKind::Accelerated);
  ASSERT_NE(app, nullptr);
  EXPECT_NE(RendererName(*app), "software");
  // Also proves the detector: if it could not see a loaded GL, the empty lists in the other tests
  // would mean nothing.
  EXPECT_NE(GlLibrariesMapped(), std::vector<std::string>{}) << "the GL stack is seen when there";
}

// A server left behind by a crashed test would hold its runner's output pipes open (the run
// hangs until its time-out): it goes with the process that started it, even a killed one.
TEST(XServer, GoesWithTheProcessThatStartedItEvenAKilledOne) {
  // Made before the fork so that both processes share it; the child reports its display name
  // through it.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    testing_support::XServer server;
    const std::string line = server.Display() + "\n";
    // _exit leaves at once, without running the rest of the tests or the parent's exit handlers in
    // the child.
    if (write(fds[1], line.data(), line.size()) != ssize_t(line.size())) _exit(1);
    pause();  // until killed
    _exit(0);
  }
  // While the parent held a write end itself, a child that died early would not end the read
  // below.
  close(fds[1]);
  std::string display;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  close(fds[0]);
  // A child without a server sends only the newline and then waits in pause, so it still has to be
  // killed and reaped before skipping.
  if (display.empty()) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    GTEST_SKIP() << "no Xvfb";
  }
  // Drops the colon of the display name: ":99" gives the socket X99.
  const std::filesystem::path socket = "/tmp/.X11-unix/X" + display.substr(1);
  EXPECT_TRUE(std::filesystem::exists(socket)) << socket;
  // SIGKILL cannot be caught, so no destructor runs in the child and the server has to go without
  // its help.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Waits in steps of 50 ms for at most 10 seconds and stops as soon as the socket is gone.
  for (int i = 0; i < 200 && std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(socket)) << "the server outlived the killed process";
}

TEST(RendererChoice, ReadsWhatItWroteAndIgnoresNonsense) {
  testing_support::LogCapture log;
  const std::string path = (testing_support::FreshFolder("renderer-choice") / "r.json").string();
  // A file that does not exist is the normal first start, so it gives no choice and also no
  // warning.
  EXPECT_FALSE(engine::RendererChoice::Load(path)) << "nothing remembered yet";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  ASSERT_TRUE(engine::RendererChoice::Save(path, RendererKind::Software, "llvmpipe"));
  EXPECT_EQ(engine::RendererChoice::Load(path), RendererKind::Software);
  for (const char* text :
       {"", "[1]", R"({"renderer":"auto"})", R"({"renderer":3})", R"({"renderer":"fast"})"}) {
    ASSERT_TRUE(engine::Files::WriteAtomic(path, text));
    // Refused in turn: empty text, a list, auto, which is no result of a probe, a number, and an
    // unknown name.
    EXPECT_FALSE(engine::RendererChoice::Load(path)) << text;
  }
  // One warning for each of the five texts, and none from the missing file or the valid one.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
  struct Case {
    const char* gl;
    bool software;
  };
  // The name may carry more text, as the first case does with its version. Mesa alone does not
  // decide it, since Mesa drives real graphics chips too.
  for (const Case& c :
       {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
        Case{"Software Rasterizer", true}, Case{"Mesa Intel(R) UHD Graphics", false},
        Case{"AMD Radeon RX 6600 (radeonsi)", false}})
    EXPECT_EQ(engine::RendererChoice::SoftwareGl(c.gl), c.software) << c.gl;
}

}  // namespace
