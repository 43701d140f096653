/*
 * Computes where a node sits on the screen by climbing its parent chain, finds the canvas it draws
 * on, and compares two nodes in hierarchy order. Nothing is cached, so each call walks the
 * ancestors again.
 */
#include "engine/ui/UITree.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui_detail {
namespace {

int Depth(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

const SceneObject* Up(const SceneObject* o, int steps) {
  while (steps-- > 0) o = o->Parent();
  return o;
}

// Index among the parent's children, or among the world's roots.
size_t IndexOf(const SceneObject& o) {
  const auto& list = o.Parent() ? o.Parent()->Children() : World::Get().Roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &o) return i;
  return list.size();
}

}  // namespace

Affine2 LocalPlacement(const SceneObject& node, Vec2 position) {
  const Transform& t = node.GetTransform();
  return Affine2::FromTransform({position.x, position.y, 0}, t.localRotation, t.localScale);
}

// An enabled root canvas ends the recursion with its own rectangle and screen transform. Without
// one, the topmost node is placed under a default Placement.
Placement Resolve(const SceneObject& node) {
  if (const Canvas* c = node.GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas())
    return {c->CanvasRect(), c->CanvasToScreen()};
  const SceneObject* parent = node.Parent();
  const Placement above = parent ? Resolve(*parent) : Placement{};
  const RectTransform* rt = node.GetComponent<RectTransform>();
  const Vec3& local = node.GetTransform().localPosition;
  const Vec2 position = rt ? rt->PositionIn(above.rect) : Vec2{local.x, local.y};
  return {rt ? rt->RectIn(above.rect) : Rect{}, above.toScreen * LocalPlacement(node, position)};
}

// The climb goes on to the top and overwrites `found`, so the outermost enabled canvas wins, not
// the nearest.
Canvas* RootCanvasOf(const SceneObject& node) {
  Canvas* found = nullptr;
  for (const SceneObject* o = &node; o; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) found = c;
  return found;
}

// Lifts the deeper node to the other's depth (depths 4 and 2: two steps), then climbs both until
// they are siblings. A node is not before itself.
bool HierarchyBefore(const SceneObject& a, const SceneObject& b) {
  const int da = Depth(a), db = Depth(b);
  const SceneObject* x = Up(&a, da - std::min(da, db));
  const SceneObject* y = Up(&b, db - std::min(da, db));
  if (x == y) return da < db;  // one is an ancestor of the other
  // Two roots share the null parent, so the climb stops there at the latest and IndexOf compares
  // them among the world's roots.
  while (x->Parent() != y->Parent()) {
    x = x->Parent();
    y = y->Parent();
  }
  return IndexOf(*x) < IndexOf(*y);
}

}  // namespace engine::ui_detail
