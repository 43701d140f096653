// The desktop window: its remembered place (the settings file, fitted to the displays there
// are now) and the fullscreen keys, on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/WindowPlacement.h"
#include "engine/files/Files.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// The process id in the folder name keeps test runs going on side by side apart. Tests in one
// process share the folder, so a file may be left over from an earlier one.
std::string TempFile(const std::string& name) {
  auto dir =
      std::filesystem::temp_directory_path() / ("redslice-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Only queues the key press; the application sees it when the next Step takes events from SDL's
// queue.
void PressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

}  // namespace

TEST(WindowPlacement, IsFittedIntoTheDisplaysThereAreNow) {
  const std::vector<DisplayArea> one = {{0, 0, 1920, 1040}};
  const std::vector<DisplayArea> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
  // The field stays is the expected result of FitInto: true when the window keeps its own display,
  // even if it was moved or shrunk there, and false when it had to be placed afresh on the first
  // one.
  struct Case {
    const char* what;
    WindowPlacement in;
    std::vector<DisplayArea> displays;
    WindowPlacement want;
    bool stays;
  };
  // Centring gives x = (1920 - 540) / 2 = 690 and y = (1040 - 960) / 2 = 40. A window over the
  // right edge is pulled back to 1920 - 540 = 1380. One of height 1500 is cut to 1040, which
  // leaves y = 0 as the only place it fits.
  const Case cases[] = {
      {"inside stays as it was", {100, 50, 540, 960}, one, {100, 50, 540, 960}, true},
      {"on the second display", {2000, 10, 540, 960}, two, {2000, 10, 540, 960}, true},
      {"its display is gone: centred on the first",
       {2000, 10, 540, 960},
       one,
       {690, 40, 540, 960},
       false},
      {"taller than the display: shrunk and pulled in",
       {10, 100, 600, 1500},
       one,
       {10, 0, 600, 1040},
       true},
      {"hanging over the right edge", {1500, 20, 540, 960}, one, {1380, 20, 540, 960}, true},
  };
  for (const Case& c : cases) {
    // FitInto changes the placement itself, so it works on a copy of the constant case.
    WindowPlacement p = c.in;
    EXPECT_EQ(p.FitInto(c.displays), c.stays) << c.what;
    EXPECT_EQ(p.x, c.want.x) << c.what;
    EXPECT_EQ(p.y, c.want.y) << c.what;
    EXPECT_EQ(p.width, c.want.width) << c.what;
    EXPECT_EQ(p.height, c.want.height) << c.what;
  }
}

TEST(WindowPlacement, ABadFileIsIgnoredAndAGoodOneRoundTrips) {
  testing_support::LogCapture log;
  const std::string path = TempFile("window.json");
  std::filesystem::remove(path);
  EXPECT_FALSE(WindowPlacement::Load(path)) << "nothing remembered on a first start";
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // Six ways to be unusable: empty, not JSON, not an object, a width that is no number, a window
  // too small to use, and a JSON null. Each adds one warning to the same capture, hence 6 below,
  // while the absent file above added none.
  for (const char* text : {"", "not json", "[1,2]", R"({"width":"wide","height":700})",
                           R"({"width":50,"height":40})", "null"}) {
    ASSERT_TRUE(Files::WriteAtomic(path, text));
    EXPECT_FALSE(WindowPlacement::Load(path)) << text;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 6);

  const WindowPlacement saved{30, 40, 600, 900, true};
  ASSERT_TRUE(saved.Save(path));
  auto read = WindowPlacement::Load(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->x, 30);
  EXPECT_EQ(read->y, 40);
  EXPECT_EQ(read->width, 600);
  EXPECT_EQ(read->height, 900);
  EXPECT_TRUE(read->fullscreen);
}

// A real (not headless) window on the dummy driver: the keys toggle desktop fullscreen, the
// quit path remembers the window, and the next start opens it so again.
TEST(Window, FullscreenKeysToggleAndTheNextStartRemembers) {
  const std::string path = TempFile("window.json");
  std::filesystem::remove(path);
  {
    // The block ends the first application's life before the second one starts, as two runs of the
    // program would.
    AppConfig config;
    config.windowSettings = path;
    config.width = 500;
    config.height = 700;
    Application app(config);
    ASSERT_TRUE(app.Init());
    EXPECT_FALSE(app.Fullscreen());
    PressKey(SDLK_F11);
    app.Step();
    EXPECT_TRUE(app.Fullscreen()) << "F11";
    PressKey(SDLK_RETURN, KMOD_LALT);
    app.Step();
    EXPECT_FALSE(app.Fullscreen()) << "Alt+Enter";
    // Return without Alt must change nothing; the presses around it show that either Alt key
    // works, with the main Enter key as well as the one on the keypad.
    PressKey(SDLK_RETURN);
    app.Step();
    EXPECT_FALSE(app.Fullscreen()) << "Enter alone belongs to the game";
    PressKey(SDLK_KP_ENTER, KMOD_RALT);
    app.Step();
    EXPECT_TRUE(app.Fullscreen());
    // Shut down while fullscreen on purpose: the saved file must then hold the fullscreen flag
    // together with the windowed size.
    app.Shutdown();
  }
  auto saved = WindowPlacement::Load(path);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->fullscreen);
  EXPECT_EQ(saved->width, 500) << "the windowed size, not the fullscreen one";
  EXPECT_EQ(saved->height, 700);

  // This config names no size, so the 500 × 700 found below can only have come from the settings
  // file.
  AppConfig again;
  again.windowSettings = path;
  Application app(again);
  ASSERT_TRUE(app.Init());
  EXPECT_TRUE(app.Fullscreen());
  // The windowed size shows only after leaving fullscreen, so the window is switched back before
  // it is measured.
  app.SetFullscreen(false);
  int w = 0, h = 0;
  SDL_GetWindowSize(app.Window(), &w, &h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 700);
}
