#pragma once
// Sizes its rectangle to its content along the chosen axes: the size a layout group on the
// same object needs for its children, else the preferred size of its graphic (a text's laid
// out size, an image's sprite size). The fitted axis should have equal anchors (its size is
// then sizeDelta). Runs in the layout pass, children before parents, so a list of fitted rows
// fits as a whole. Template fields: "horizontalFit", "verticalFit" (0 unconstrained,
// 1 preferred size).
#include "engine/scene/Component.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

enum class FitMode { Unconstrained = 0, PreferredSize = 1 };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  static const json::FieldList<ContentSizeFitter>& Fields();
  // Called by the layout pass.
  void Fit();
};

}  // namespace engine
