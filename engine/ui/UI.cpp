#include "engine/ui/UI.h"

#include "engine/app/Application.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIFrame.h"

namespace engine {
namespace {

const Application*& Installed() {
  static const Application* app = nullptr;
  return app;
}

// Lives in the scene, kept across loads, so that the application's shutdown (which clears the
// world) forgets the installation: a later application, even at the same address, installs
// afresh.
class InstallHost : public Component {
 public:
  void OnDestroy() override { Installed() = nullptr; }
};

// Kept across scene loads; made again if the world was cleared mid-run.
void EnsureEventSystem() {
  if (EventSystem::Current()) return;
  SceneObject& o = World::Get().CreateObject("EventSystem");
  o.AddComponent<EventSystem>();
  World::Get().KeepAcrossLoads(o);
}

}  // namespace

void UI::Install(Application& app) {
  Renderer::Install(app);
  if (Installed() == &app) return;
  Installed() = &app;
  SceneObject& host = World::Get().CreateObject("UI");
  host.AddComponent<InstallHost>();
  World::Get().KeepAcrossLoads(host);
  EnsureEventSystem();
  app.AddHook(Application::Phase::DrawUI, [&app] {
    EnsureEventSystem();
    // An undrawn frame still lays out, at the same point of the frame as a drawn one.
    if (app.DrawsThisFrame())
      ui_detail::UIFrame::Get().Draw();
    else
      ui_detail::UIFrame::Get().Layout();
  });
}

void UI::UpdateLayout() {
  ui_detail::UIFrame::Get().Prepare();
}

const UIStats& UI::Stats() {
  return ui_detail::UIFrame::Get().Stats();
}

void RegisterUIComponents() {
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<RectMask>("RectMask");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Toggle>("Toggle");
  ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<ScrollRect>("ScrollRect");
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
  ComponentRegistry::Register<EventSystem>("EventSystem");
}

}  // namespace engine
