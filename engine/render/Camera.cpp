/*
 * Keeps a list of the enabled cameras, picks the main one from it, and gathers a camera's
 * transform and lens fields into the View that the conversions work through. OnEnable and
 * OnDisable maintain the list, and Main scans it afresh on each call, so a change to isMain counts
 * from the next call on.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/app/Application.h"
#include "engine/json/FieldList.h"
#include "engine/render/Renderable.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

std::vector<Ref<Camera>>& Running() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

}  // namespace

Camera::Camera() : sequence_(Renderable::NextSequence()) {}

const json::FieldList<Camera>& Camera::Fields() {
  static const json::FieldList<Camera> fields =
      json::FieldList<Camera>()
          .Add("orthographic", &Camera::orthographic)
          .Add("orthographicSize", &Camera::orthographicSize)
          .Add("fieldOfView", &Camera::fieldOfView)
          .Add("nearClipPlane", &Camera::nearClipPlane)
          .Add("farClipPlane", &Camera::farClipPlane)
          .Add("isMain", &Camera::isMain);
  return fields;
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (const Ref<Camera>& ref : Running()) {
    Camera* c = ref.Get();
    // The lowest sequence number wins, not the place in the list, so a camera that is disabled and
    // enabled again keeps its rank. With no match the result is null.
    if (c && c->isMain && (!best || c->sequence_ < best->sequence_)) best = c;
  }
  return best;
}

Vec2 Camera::ScreenSize() {
  if (const Application* app = Application::Current())
    return {float(app->Config().designWidth), float(app->Config().designHeight)};
  return {1080, 1920};
}

View Camera::GetView() const {
  const Transform& t = GetTransform();
  View v;
  v.position = t.Position();
  v.rotation = t.Rotation();
  v.orthographic = orthographic;
  v.orthographicSize = orthographicSize;
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.screen = ScreenSize();
  return v;
}

// At 1080 × 1920, screen (540, 480, 5) becomes (0.5, 0.25, 5): z passes through undivided.
Vec3 Camera::ScreenToViewportPoint(Vec3 screen) {
  Vec2 size = ScreenSize();
  return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) {
  Vec2 size = ScreenSize();
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

void Camera::OnEnable() {
  Running().emplace_back(this);
}

void Camera::OnDisable() {
  // Empty references are swept out along with this camera's own.
  std::erase_if(Running(), [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
}

}  // namespace engine
