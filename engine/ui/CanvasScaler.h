#pragma once
// Scales a root canvas so that layouts made for the reference resolution fit the screen:
// the factor follows the width (matchWidthOrHeight 0), the height (1) or a blend in between
// (geometric, so halving one side and doubling the other cancels out at 0.5).
// Template fields: "referenceResolution", "matchWidthOrHeight".
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;

  static const json::FieldList<CanvasScaler>& Fields();
  float ScaleFactor(Vec2 screen) const;
};

}  // namespace engine
