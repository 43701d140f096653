#include "engine/render/Renderer.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct State {
  RenderStats stats;
  DrawList world;
  std::vector<Renderable*> running;
  bool warnedNoCamera = false;
  const Application* installed = nullptr;
};

State& S() {
  static State state;
  return state;
}

// Lives in the scene so that tearing the world down (the application's shutdown, before its
// renderer goes) closes the device while every texture can still be released.
class DeviceHost : public Component {
 public:
  void OnDestroy() override { RenderDevice::Close(); }
};

void Open(Application& app) {
  RenderDevice::Open(app.Renderer());
  SceneObject& host = World::Get().CreateObject("RenderDevice");
  host.AddComponent<DeviceHost>();
  World::Get().KeepAcrossLoads(host);
}

}  // namespace

void Renderer::Install(Application& app) {
  // A closed device means that application has ended: a later one (tests and benchmarks run
  // several in one process, often at the same address) installs afresh.
  if ((S().installed == &app && RenderDevice::IsOpen()) || !app.Renderer()) return;
  S().installed = &app;
  Open(app);
  app.AddHook(Application::Phase::Draw, [&app] {
    if (!RenderDevice::IsOpen()) Open(app);  // the world was cleared mid-run
    S().stats = {};
    DrawWorld();
  });
  app.AddHook(Application::Phase::FrameEnd, [] { Texture::EndFrame(); });
}

const RenderStats& Renderer::Stats() {
  return S().stats;
}

void Renderer::Flush(DrawList& list) {
  if (RenderDevice::IsOpen())
    list.Flush(RenderDevice::Get(), S().stats);
  else
    list.Clear();
}

void Renderer::CountDrawCall(int quads) {
  ++S().stats.drawCalls;
  S().stats.quads += quads;
}

void Renderer::DrawWorld() {
  State& s = S();
  s.running.clear();
  Renderable::Running(s.running);
  if (s.running.empty()) return;
  const Camera* camera = Camera::Main();
  if (!camera) {
    if (!s.warnedNoCamera) Log::Warning("render: no main camera, the scene is not drawn");
    s.warnedNoCamera = true;
    return;
  }
  const View view = camera->GetView();
  s.world.SetBounds({0, 0, view.screen.x, view.screen.y});
  for (Renderable* r : s.running)
    if (r->worldPass) r->Collect(s.world, view);
  Flush(s.world);
}

}  // namespace engine
