/*
 * Flattens the trees of the running canvases into one sorted list that drawing and hit testing
 * share. Prepare fits content sizes, then descends from each root canvas, handing a State by value
 * from parent to child, so that alpha, clip, sorting group and raycaster are settled when a node
 * is listed. Order sorts indices into that list and leaves the entries in place. Raycast reads
 * whatever the last Prepare left, so EnsurePrepared has to come before it; Draw and Layout prepare
 * afresh and mark the list stale when they finish.
 */
#include "engine/ui/UIFrame.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITree.h"

namespace engine::ui_detail {
namespace {

Rect ScreenBox(const Affine2& m, const Rect& r) {
  const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}),
                     m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Boxes that do not meet give a zero size, not a negative one: x spans 0..10 and 20..25 give x 20,
// width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width),
              y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The view a renderable inside a canvas is drawn through: the canvas's camera, or one that
// sees world units as screen pixels (how a canvas without a camera places its nodes).
View ViewFor(const Canvas* root) {
  if (const Camera* camera = root ? root->worldCamera.Get() : nullptr) return camera->GetView();
  View v;
  v.screen = Camera::ScreenSize();
  // On a 1920 by 1080 screen the view is centred on (960, 540) with a half-height of 540, so y
  // runs from 0 to 1080.
  v.position = {v.screen.x / 2, v.screen.y / 2, -1000};
  v.orthographicSize = v.screen.y / 2;
  v.farClip = 2000;
  return v;
}

}  // namespace

UIFrame& UIFrame::Get() {
  static UIFrame frame;
  return frame;
}

void UIFrame::EnsurePrepared() {
  if (preparedFrame_ != Time::FrameCount()) Prepare();
}

void UIFrame::Prepare() {
  preparedFrame_ = Time::FrameCount();
  entries_.clear();
  groups_.clear();
  clips_.clear();
  canvases_.clear();
  roots_.clear();
  Canvas::Running(canvases_);
  for (Canvas* c : canvases_)
    if (c->IsRootCanvas()) roots_.push_back(c);
  // Visit numbers sorting groups as it meets them, so this order decides which of two canvases
  // with equal sortingOrder draws first.
  std::sort(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
    return HierarchyBefore(a->Owner(), b->Owner());
  });
  for (Canvas* root : roots_) {
    root->PlaceInWorld();
    Fit(root->Owner());
    State top;
    top.root = root;
    Visit(root->Owner(), top, true);
  }
  Order();
}

// Children go first, so that a parent's fitter works from sizes already fitted.
void UIFrame::Fit(SceneObject& o) {
  if (!o.ActiveSelf()) return;
  for (size_t i = 0; i < o.Children().size(); ++i) Fit(*o.Children()[i]);
  if (auto* fitter = o.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled())
    fitter->Fit();
}

// Derives s from the parent's state; false means a disabled canvas, which drops the node with its
// whole subtree.
bool UIFrame::Place(SceneObject& o, const State& parent, bool isRoot, State& s) {
  s = parent;
  Canvas* canvas = o.GetComponent<Canvas>();
  if (canvas && !canvas->Enabled()) return false;
  if (isRoot) {
    s.rect = canvas->CanvasRect();
    s.toScreen = canvas->CanvasToScreen();
  } else {
    RectTransform* rt = o.GetComponent<RectTransform>();
    s.rect = rt ? rt->Place(parent.rect) : Rect{};
    const Vec3& local = o.GetTransform().localPosition;
    s.toScreen = parent.toScreen * LocalPlacement(o, {local.x, local.y});
  }
  bool raycaster = false;
  for (const auto& c : o.Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
      // Under a parent alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores parent
      // groups.
      s.alpha = (g->ignoreParentGroups ? 1 : s.alpha) * g->alpha;
      s.blocks = (g->ignoreParentGroups || s.blocks) && g->blocksRaycasts;
    } else if (dynamic_cast<GraphicRaycaster*>(c.get())) {
      raycaster = true;
    }
  }
  if (canvas) {
    // A nested canvas replaces the inherited value, so without a GraphicRaycaster of its own its
    // graphics take no hits.
    s.raycaster = raycaster;
    if (isRoot || canvas->overrideSorting) {
      s.group = uint32_t(groups_.size());
      groups_.push_back({canvas->sortingOrder, s.group});
    }
  }
  return true;
}

void UIFrame::Collect(SceneObject& o, const State& s) {
  for (const auto& c : o.Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      entries_.push_back({g, nullptr, s});
    } else if (auto* r = dynamic_cast<Renderable*>(c.get())) {
      // Inside a canvas, it draws in the canvas's order (between the panels), not before
      // every canvas in the world pass.
      r->worldPass = false;
      entries_.push_back({nullptr, r, s});
    }
  }
}

// The box is already cut by the enclosing clip, so one index stands for the whole chain of masks.
// A rotated mask clips to its screen bounding box.
int UIFrame::AddClip(const State& s) {
  Rect box = ScreenBox(s.toScreen, s.rect);
  if (s.clip >= 0) box = Intersect(box, clips_[size_t(s.clip)]);
  clips_.push_back(box);
  return int(clips_.size() - 1);
}

void UIFrame::Visit(SceneObject& o, const State& parent, bool isRoot) {
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  State s;
  if (!Place(o, parent, isRoot, s)) return;
  Collect(o, s);
  State inner = s;
  // Only the children get the new clip; the mask's own graphics were listed with the outer one.
  if (auto* mask = o.GetComponent<RectMask>(); mask && mask->Enabled()) inner.clip = AddClip(s);
  // Has to run before the children are visited, since their rectangles are read there.
  if (auto* layout = o.GetComponent<LayoutGroup>(); layout && layout->Enabled())
    layout->Arrange(s.rect);
  for (size_t i = 0; i < o.Children().size(); ++i) Visit(*o.Children()[i], inner, false);
}

// Draw order: groups by (sortingOrder, first seen), entries of a group in hierarchy order.
void UIFrame::Order() {
  byOrder_.resize(groups_.size());
  for (uint32_t i = 0; i < byOrder_.size(); ++i) byOrder_[i] = i;
  std::sort(byOrder_.begin(), byOrder_.end(), [&](uint32_t a, uint32_t b) {
    const Group& x = groups_[a];
    const Group& y = groups_[b];
    return x.sortingOrder != y.sortingOrder ? x.sortingOrder < y.sortingOrder : x.seen < y.seen;
  });
  rank_.resize(groups_.size());
  // Inverts byOrder_: sorting orders 5, 7, 0 give byOrder_ 2, 0, 1 and rank_ 1, 2, 0.
  for (uint32_t r = 0; r < byOrder_.size(); ++r) rank_[byOrder_[r]] = r;
  // A counting sort, which keeps hierarchy order within a group. Groups of 2, 0 and 3 entries, by
  // rank, count up to 0, 2, 0, 3 and sum to starts 0, 2, 2, 5; each start then advances as its
  // group fills.
  starts_.assign(groups_.size() + 1, 0);
  for (const Entry& e : entries_) ++starts_[rank_[e.state.group] + 1];
  for (size_t r = 1; r < starts_.size(); ++r) starts_[r] += starts_[r - 1];
  ordered_.resize(entries_.size());
  for (uint32_t i = 0; i < entries_.size(); ++i)
    ordered_[starts_[rank_[entries_[i].state.group]]++] = i;
}

Graphic* UIFrame::Raycast(Vec2 screen) const {
  for (size_t k = ordered_.size(); k-- > 0;) {
    const Entry& e = entries_[ordered_[k]];
    Graphic* g = e.graphic;
    // Active state is asked again here because it may have changed since the list was made.
    if (!g || !e.state.blocks || !e.state.raycaster || !g->raycastTarget ||
        !g->IsActiveAndEnabled())
      continue;
    if (e.state.clip >= 0 && !clips_[size_t(e.state.clip)].Contains(screen)) continue;
    Affine2 inverse;
    // Testing in the node's own plane keeps rotated rectangles exact; a transform with no inverse
    // cannot be hit.
    if (e.state.toScreen.Inverse(inverse) && e.state.rect.Contains(inverse.Apply(screen))) return g;
  }
  return nullptr;
}

void UIFrame::RefreshGraphics() {
  for (uint32_t index : ordered_)
    if (const Entry& e = entries_[index]; e.graphic)
      e.graphic->Refresh(e.state.rect, e.state.alpha);
}

void UIFrame::Draw() {
  Prepare();
  RefreshGraphics();
  const Vec2 screen = Camera::ScreenSize();
  list_.SetBounds({0, 0, screen.x, screen.y});
  batch_.Reset();
  UIDraw draw(batch_);
  for (uint32_t index : ordered_) {
    const Entry& e = entries_[index];
    if (e.graphic) {
      draw.SetNode(e.state.toScreen, e.state.rect, e.state.alpha,
                   e.state.clip >= 0 ? &clips_[size_t(e.state.clip)] : nullptr);
      e.graphic->Emit(draw);
    } else if (e.renderable->IsActiveAndEnabled()) {
      // Flush runs before Collect is entered, so the graphics held so far precede the renderable.
      // Three held items numbered 0 to 2 give it 3, and the next graphic starts at 4.
      e.renderable->Collect(list_, ViewFor(e.state.root), 0, batch_.Flush());
    }
  }
  // Hands over the graphics that follow the last renderable, which would otherwise miss this
  // frame's list.
  batch_.Flush();
  // A copy, so that the subtraction below leaves out what was drawn before this pass.
  const RenderStats before = Renderer::Stats();
  Renderer::Flush(list_);
  const RenderStats& after = Renderer::Stats();
  stats_ = {after.drawCalls - before.drawCalls, after.quads - before.quads, int(entries_.size()),
            int(groups_.size())};
  // The frame ends with deferred destruction: later queries must list the world afresh.
  preparedFrame_ = -1;
}

void UIFrame::Layout() {
  Prepare();
  RefreshGraphics();
  preparedFrame_ = -1;
}

}  // namespace engine::ui_detail
