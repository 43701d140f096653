/*
 * Reduces a screen size to one uniform factor by blending the width and height ratios as base-2
 * logarithms.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/json/MathCodecs.h"

namespace engine {

const json::FieldList<CanvasScaler>& CanvasScaler::Fields() {
  static const json::FieldList<CanvasScaler> fields =
      json::FieldList<CanvasScaler>()
          .Add("referenceResolution", &CanvasScaler::referenceResolution)
          .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  return fields;
}

float CanvasScaler::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  // A 2160x1920 screen against 1080x1920 gives w = 1 and h = 0; at match 0.5 the factor is 2^0.5,
  // about 1.41.
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  return std::exp2(w + (h - w) * Clamp01(matchWidthOrHeight));
}

}  // namespace engine
