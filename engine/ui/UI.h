#pragma once
// Entry points of the interface toolkit.
//   UI::Install(app)        after Application::Init: installs the renderer (if not yet), draws
//                           every canvas in Phase::DrawUI and makes the process's EventSystem
//   RegisterUIComponents()  makes the toolkit's components known to templates by class name
#include "engine/ui/UIStats.h"

namespace engine {

class Application;

class UI {
 public:
  static void Install(Application& app);
  // Lays every canvas out now (code that reads sizes of a tree it has just built).
  static void UpdateLayout();
  // Counts of the last interface pass.
  static const UIStats& Stats();
};

// "RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "GraphicRaycaster", "RectMask",
// "Image", "Text", "Button", "Toggle", "ToggleGroup", "Slider", "ScrollRect",
// "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "ContentSizeFitter",
// "EventSystem".
void RegisterUIComponents();

}  // namespace engine
