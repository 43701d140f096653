#pragma once
// The debug overlay: Dear ImGui drawn over the frame. Each frame the overlay opens a GUI frame
// (Application::Phase::BeginOverlay), the components' OnGUI run (World::GUI), and the overlay
// draws what they built (Phase::EndOverlay), so game code calls ImGui:: functions in OnGUI.
// F1 shows and hides it; while hidden OnGUI still runs but nothing is drawn or captured.
// Mouse events reach the game unless the overlay wants the mouse (a window under it).
namespace engine {

class Application;

class Gui {
 public:
  // Creates the GUI on the application's window (installing the renderer too). Call once,
  // after Application::Init.
  static void Install(Application& app);
  static bool IsVisible();
  static void SetVisible(bool visible);
};

}  // namespace engine
