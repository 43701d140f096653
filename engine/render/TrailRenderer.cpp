/*
 * Records where an object has been and draws a ribbon through those places. LateUpdate calls
 * Advance, which drops expired points and may append a new one, so the list runs from oldest to
 * newest. Collect then has BuildSamples project the points into screen positions, widths and
 * colours, and joins neighbouring samples with quads. Both read the same clock, since ages are
 * differences from the birth times.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/render/RenderCodecs.h"
#include "engine/render/SpriteMesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The unit vector at right angles to the step; points that nearly coincide have no direction, so
// the caller's fallback is used instead of dividing by almost zero.
Vec2 Normal(Vec2 from, Vec2 to, Vec2 fallback) {
  Vec2 d = to - from;
  float len = d.Length();
  return len > 1e-4f ? Vec2{-d.y / len, d.x / len} : fallback;
}

}  // namespace

const json::FieldList<TrailRenderer>& TrailRenderer::Fields() {
  using T = TrailRenderer;
  static const json::FieldList<T> fields = json::FieldList<T>()
                                               .Add("time", &T::time)
                                               .Add("minVertexDistance", &T::minVertexDistance)
                                               .Add("widthMultiplier", &T::widthMultiplier)
                                               .Add("widthCurve", &T::widthCurve)
                                               .Add("colorGradient", &T::colorGradient)
                                               .Add("sprite", &T::sprite)
                                               .Add("emitting", &T::emitting)
                                               .Add("maxPoints", &T::maxPoints)
                                               .Add("sortingOrder", &T::sortingOrder)
                                               .Add("blendMode", &T::blendMode);
  return fields;
}

void TrailRenderer::Awake() {
  points_.reserve(size_t(std::max(2, maxPoints)));
}

void TrailRenderer::LateUpdate() {
  Advance(Time::SinceStart());
}

void TrailRenderer::Advance(double now) {
  // Birth times rise along the list, so everything before the first living point has expired. This
  // runs even when not emitting, which lets an old ribbon fade out.
  auto alive = std::find_if(points_.begin(), points_.end(),
                            [&](const Point& p) { return now - p.birth < time; });
  points_.erase(points_.begin(), alive);
  if (!emitting) return;
  const Vec3 here = GetTransform().Position();
  // Measured from the last dropped point, so slow movement adds up: at 0.04 units a frame and a
  // limit of 0.1, a point falls on the third frame.
  if (!points_.empty() && (here - points_.back().position).Length() < minVertexDistance) return;
  if (int(points_.size()) >= std::max(2, maxPoints)) points_.erase(points_.begin());
  points_.push_back({here, now});
}

void TrailRenderer::BuildSamples(const View& view, double now) {
  samples_.clear();
  auto add = [&](Vec3 world, float age) {
    Vec3 s = view.WorldToScreen(world);
    if (!view.InDepthRange(s.z)) return;
    float t = Clamp01(age);
    float width = widthMultiplier * widthCurve.Evaluate(t) * view.PixelsPerUnit(s.z);
    samples_.push_back({{s.x, s.y}, width * 0.5f, colorGradient.Evaluate(t)});
  };
  const float life = std::max(time, 1e-3f);
  // With a life of 0.5 s, a point 0.2 s old has age 0.4; the floor on life avoids a division by
  // zero.
  for (const Point& p : points_) add(p.position, float(now - p.birth) / life);
  // The ribbon reaches the object itself unless a point was just dropped there.
  const Vec3 here = GetTransform().Position();
  if (emitting && (points_.empty() || (here - points_.back().position).Length() > 1e-4f))
    add(here, 0);
}

void TrailRenderer::Collect(DrawList& list, const View& view, int order, uint64_t sequence) {
  if (!sprite || points_.empty()) return;
  BuildSamples(view, Time::SinceStart());
  const size_t n = samples_.size();
  if (n < 2) return;
  const Texture& tex = sprite->GetTexture();
  const Rect r = sprite->Region();
  const float u0 = r.x / tex.Width(), du = r.width / tex.Width();
  const float vTop = r.y / tex.Height(), vBottom = (r.y + r.height) / tex.Height();
  list.BeginItem(order, sequence, &tex, blendMode);
  Vec2 normal{0, 1};
  Vertex prevLeft, prevRight;
  for (size_t i = 0; i < n; ++i) {
    const Sample& s = samples_[i];
    // Taking the direction from the previous to the next sample smooths the corners; the two ends
    // have one neighbour and use themselves as the other.
    normal = Normal(samples_[i == 0 ? 0 : i - 1].screen, samples_[std::min(i + 1, n - 1)].screen,
                    normal);
    // The sprite's left edge sits at the oldest point, its right edge at the object.
    const float u = u0 + du * float(i) / float(n - 1);
    Vertex left = MakeVertex(s.screen + normal * s.halfWidth, s.color, u, vTop);
    Vertex right = MakeVertex(s.screen - normal * s.halfWidth, s.color, u, vBottom);
    // Reusing the previous pair of corners leaves no gap between segments.
    if (i > 0) list.AddQuad(prevLeft, prevRight, right, left);
    prevLeft = left;
    prevRight = right;
  }
}

}  // namespace engine
