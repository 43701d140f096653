/*
 * Measures the content of the object's layout group or graphic and writes the result into
 * sizeDelta on each axis set to fit.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const json::FieldList<ContentSizeFitter>& ContentSizeFitter::Fields() {
  static const json::FieldList<ContentSizeFitter> fields =
      json::FieldList<ContentSizeFitter>()
          .Add("horizontalFit", &ContentSizeFitter::horizontalFit)
          .Add("verticalFit", &ContentSizeFitter::verticalFit);
  return fields;
}

void ContentSizeFitter::Fit() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained))
    return;
  const Rect rect = rt->LastRect();
  // The current size is the fallback, used when the object has neither an enabled group nor an
  // enabled graphic.
  Vec2 want{rect.width, rect.height};
  if (LayoutGroup* group = GetComponent<LayoutGroup>(); group && group->Enabled()) {
    want = group->PreferredSize(rect);
  } else if (Graphic* g = GetComponent<Graphic>(); g && g->Enabled()) {
    // The graphic is measured at the width from the last layout, not at a width written just
    // below.
    want = g->PreferredSize(rect.width);
  }
  if (horizontalFit == FitMode::PreferredSize) rt->sizeDelta.x = want.x;
  if (verticalFit == FitMode::PreferredSize) rt->sizeDelta.y = want.y;
}

}  // namespace engine
