#pragma once
// A ribbon left behind by a moving object: a point is dropped each time the object has moved
// minVertexDistance, every point lives `time` seconds (scaled time), and the ribbon through the
// points and the object's current position takes its width and colour from the point's age
// (0 at the object, 1 when it expires). The sprite is stretched along the ribbon (its x) and
// across it (its y). Points live in storage reserved for maxPoints; the oldest goes first when
// it is full.
#include <memory>
#include <vector>

#include "engine/render/Curves.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class TrailRenderer : public Renderable {
 public:
  float time = 0.5f;               // seconds a point lives
  float minVertexDistance = 0.1f;  // world units
  float widthMultiplier = 0.5f;    // world units
  Curve widthCurve;                // over the age, times widthMultiplier
  Gradient colorGradient;          // over the age
  std::shared_ptr<Sprite> sprite;
  bool emitting = true;
  int maxPoints = 128;
  BlendMode blendMode = BlendMode::Alpha;

  static const json::FieldList<TrailRenderer>& Fields();

  // Drops every point; the ribbon starts again from the current position.
  void Clear() { points_.clear(); }
  int PointCount() const { return int(points_.size()); }
  // Ages the points out and drops a new one if the object moved (LateUpdate does this).
  void Advance(double now);

  void Awake() override;
  void LateUpdate() override;
  void Collect(DrawList& list, const View& view, int order, uint64_t sequence) override;
  using Renderable::Collect;

 private:
  struct Point {
    Vec3 position;
    double birth = 0;
  };
  struct Sample {
    Vec2 screen;
    float halfWidth;
    Color color;
  };
  void BuildSamples(const View& view, double now);

  std::vector<Point> points_;
  std::vector<Sample> samples_;  // scratch for Collect, kept between frames
};

}  // namespace engine
