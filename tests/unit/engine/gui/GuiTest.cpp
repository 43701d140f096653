// The debug overlay: OnGUI windows drawn over the frame, F1 toggling, and mouse events taken
// from the game only where the overlay wants them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "tests/unit/engine/render/RenderFixture.h"

namespace {

// A debug window over (100, 100)–(600, 500) in design pixels.
class DebugWindow : public engine::Component {
 public:
  // Counts OnGUI calls, not frames in which something showed, so a test can tell whether the
  // callback kept running while the overlay was hidden.
  int drawn = 0;
  void OnGUI() override {
    ++drawn;
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(500, 400));
    ImGui::Begin("Debug");
    ImGui::Text("%d frames", drawn);
    ImGui::End();
  }
};

// Runs with the window at half the design size, so a mouse position and a screenshot position for
// the same spot differ by a factor of two. The overlay is installed before the DebugWindow is
// created, and a test has to run frames itself before anything is drawn.
class RenderGui : public render_test::RenderFixture {
 protected:
  RenderGui() : RenderFixture(0.5f) {
    engine::Gui::Install(App());
    window_ = &engine::World::Get().CreateObject("Overlay").AddComponent<DebugWindow>();
  }
  // SDL_PushEvent copies the event into its queue, so passing the address of this by-value
  // parameter is fine. The event takes effect once a later frame polls it.
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(App().Window());
    e.key.keysym.sym = key;
    Push(e);
  }
  // Positions in window pixels (half the design size here); SDL hands them on in design pixels.
  void Mouse(Uint32 type, int designX, int designY) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(App().Window());
      // Design 300 becomes window pixel 150 at this scale. Odd design values would lose half a
      // pixel to the integer division.
      e.motion.x = designX / 2;
      e.motion.y = designY / 2;
    } else {
      e.button.windowID = SDL_GetWindowID(App().Window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = designX / 2;
      e.button.y = designY / 2;
    }
    Push(e);
  }
  // `down` marks the frame of the press and not the time the button stays held, so call this
  // straight after the single frame that took the press.
  bool GamePointerDown() const {
    const engine::Pointer* p = engine::Input::GetPointer(0);
    return p && p->down;
  }
  DebugWindow* window_;
};

TEST_F(RenderGui, OnGuiWindowsAreDrawnAndF1HidesThem) {
  Frames(2);
  EXPECT_TRUE(engine::Gui::IsVisible());
  EXPECT_GT(engine::Renderer::Stats().drawCalls, 0);
  auto shown = Screenshot("gui_shown.png");
  // The centre of the debug window: 100 + 500/2 = 350 across and 100 + 400/2 = 300 down.
  SDL_Color inside = shown->At(350, 300);
  EXPECT_GT(int(inside.r) + inside.g + inside.b, 20) << "the window's background";
  Key(SDLK_F1);
  Frames(1);
  EXPECT_FALSE(engine::Gui::IsVisible());
  EXPECT_EQ(engine::Renderer::Stats().drawCalls, 0);
  EXPECT_EQ(Screenshot("gui_hidden.png")->At(350, 300).r, 0);
  // Two frames shown plus one hidden make three calls.
  EXPECT_EQ(window_->drawn, 3) << "OnGUI runs while hidden";
  Key(SDLK_F1);
  Frames(1);
  EXPECT_TRUE(engine::Gui::IsVisible());
}

TEST_F(RenderGui, MouseOverAWindowIsTheOverlaysElsewhereTheGames) {
  Frames(2);
  // The pointer moves a frame ahead of the press because ImGui works out which window is under the
  // mouse when its own frame begins.
  Mouse(SDL_MOUSEMOTION, 300, 300);
  Frames(1);
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
  Frames(1);
  EXPECT_FALSE(GamePointerDown()) << "the press landed on the debug window";
  Mouse(SDL_MOUSEBUTTONUP, 300, 300);
  Frames(1);
  // Well below the debug window, which ends at y = 500, so ImGui has no claim on this press.
  Mouse(SDL_MOUSEMOTION, 800, 1500);
  Frames(1);
  Mouse(SDL_MOUSEBUTTONDOWN, 800, 1500);
  Frames(1);
  EXPECT_TRUE(GamePointerDown());
  Mouse(SDL_MOUSEBUTTONUP, 800, 1500);
  engine::Gui::SetVisible(false);
  Frames(1);
  // The same spot the overlay claimed at the start of the test; visibility is what differs now.
  Mouse(SDL_MOUSEMOTION, 300, 300);
  Frames(1);
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
  Frames(1);
  EXPECT_TRUE(GamePointerDown()) << "a hidden overlay takes nothing";
}

}  // namespace
