/*
 * Maps a canvas between its own units, screen pixels and world space, and tracks the canvases that
 * are enabled. The rectangle, the screen map and the world placement all use the same ScaleFactor
 * and screen size, so they agree as long as neither changes between the calls. Enabling and
 * disabling maintain a shared list, which Running filters.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/json/MathCodecs.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {

std::vector<Ref<Canvas>>& List() {
  static std::vector<Ref<Canvas>> list;
  return list;
}

}  // namespace

const json::FieldList<Canvas>& Canvas::Fields() {
  static const json::FieldList<Canvas> fields =
      json::FieldList<Canvas>()
          .Add("sortingOrder", &Canvas::sortingOrder)
          .Add("overrideSorting", &Canvas::overrideSorting)
          .Add("worldCamera", &Canvas::worldCamera)
          .Add("planeDistance", &Canvas::planeDistance);
  return fields;
}

bool Canvas::IsRootCanvas() const {
  // A disabled canvas above does not count; the walk continues past it to the top.
  for (const SceneObject* o = Owner().Parent(); o; o = o->Parent())
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) return false;
  return true;
}

float Canvas::ScaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->Enabled() ? scaler->ScaleFactor(Camera::ScreenSize()) : 1.0f;
}

Rect Canvas::CanvasRect() const {
  const Vec2 screen = Camera::ScreenSize();
  const float s = ScaleFactor();
  // A 1920 x 1080 screen at scale 2 gives {-480, -270, 960, 540}.
  return {-screen.x / (2 * s), -screen.y / (2 * s), screen.x / s, screen.y / s};
}

Affine2 Canvas::CanvasToScreen() const {
  const Vec2 screen = Camera::ScreenSize();
  const float s = ScaleFactor();
  // The negative y scale turns y up into y down: at scale 2 on a 1080-pixel screen, canvas y 270
  // lands on pixel row 0.
  return {s, 0, 0, -s, screen.x / 2, screen.y / 2};
}

void Canvas::PlaceInWorld() {
  Transform& t = GetTransform();
  const Vec2 screen = Camera::ScreenSize();
  const float s = ScaleFactor();
  const Camera* camera = worldCamera.Get();
  if (!camera) {
    t.SetPosition({screen.x / 2, screen.y / 2, 0});
    t.SetRotation({});
    t.localScale = {s, s, s};
    return;
  }
  const View view = camera->GetView();
  const float visibleHeight =
      camera->orthographic ? 2 * camera->orthographicSize
                           : 2 * planeDistance * std::tan(camera->fieldOfView * 0.5f * kDegToRad);
  // World units per pixel times pixels per canvas unit. With orthographicSize 5, height 1080 and
  // scale 2, k is about 0.0185, so the canvas's 540 units span the visible 10.
  const float k = visibleHeight / screen.y * s;
  t.SetPosition(view.position + view.Forward() * planeDistance);
  t.SetRotation(view.rotation);
  t.localScale = {k, k, k};
}

// A handful of canvases run at once: a plain list is enough.
void Canvas::OnEnable() {
  List().emplace_back(this);
}

void Canvas::OnDisable() {
  std::erase(List(), Ref<Canvas>(this));
}

void Canvas::Running(std::vector<Canvas*>& out) {
  // Appends without clearing out, and skips references whose canvas is gone or inactive.
  for (const Ref<Canvas>& ref : List())
    if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
}

}  // namespace engine
