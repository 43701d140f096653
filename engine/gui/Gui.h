#pragma once
// The debug overlay: Dear ImGui drawn over the frame. Each frame the overlay opens a GUI frame
// (Application::Phase::BeginOverlay), the components' OnGUI run (World::GUI), and the overlay
// draws what they built (Phase::EndOverlay), so game code calls ImGui:: functions in OnGUI.
// F1 shows and hides it; while hidden OnGUI still runs but nothing is drawn or captured.
// Mouse events reach the game unless the overlay wants the mouse (a window under it).
// Game code draws through the small forms below, so only this module includes Dear ImGui.
#include <initializer_list>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

class Application;

class Gui {
 public:
  // Creates the GUI on the application's window (installing the renderer too). Call once,
  // after Application::Init.
  static void Install(Application& app);
  static bool IsVisible();
  static void SetVisible(bool visible);

  // Call from OnGUI; without a GUI in this run they do nothing.
  // A borderless, click-through label on a dimmed ground at a fixed place (a readout).
  static void Label(const char* id, Vec2 at, Color color, std::string_view text);
  // A small movable window of text lines, opening at `at`.
  static void TextWindow(const char* title, Vec2 at, std::initializer_list<std::string_view> lines);
};

}  // namespace engine
