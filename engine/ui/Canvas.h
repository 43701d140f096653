#pragma once
// The root of an interface tree, drawn after the scene. Canvases draw in order of their
// sortingOrder (ties: hierarchy order); a canvas inside another one is part of it unless it
// sets overrideSorting, in which case it draws on its own sortingOrder wherever it sits (a
// panel under the main canvas keeps its layer). Graphics of a canvas are hit by pointer events
// only when the nearest canvas above them carries an enabled GraphicRaycaster.
//
// A root canvas covers the whole screen: its rectangle is the screen size divided by the scale
// factor of a CanvasScaler on the same object (1 without one), centred on its pivot. It also
// places itself in the world, so that Transform positions of its nodes read as world points:
// without worldCamera, world units are screen pixels with y up from the bottom edge; with
// worldCamera, the canvas lies planeDistance in front of that camera and fills its view.
// Template fields: "sortingOrder", "overrideSorting", "worldCamera" (path), "planeDistance".
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;
  Ref<Camera> worldCamera;
  float planeDistance = 100;

  static const json::FieldList<Canvas>& Fields();

  // No enabled canvas above it: it covers the screen and starts its own tree.
  bool IsRootCanvas() const;
  // Draws on its own sortingOrder: a root canvas, or a nested one with overrideSorting.
  bool SortsAlone() const { return overrideSorting || IsRootCanvas(); }
  float ScaleFactor() const;
  // The rectangle a root canvas covers, in canvas units around its pivot.
  Rect CanvasRect() const;
  // Canvas units (y up, origin at the centre) to screen pixels (y down).
  Affine2 CanvasToScreen() const;
  // Puts a root canvas's transform where its nodes' world positions match the screen.
  void PlaceInWorld();

  void OnEnable() override;
  void OnDisable() override;
  // Every running canvas, in no particular order.
  static void Running(std::vector<Canvas*>& out);
};

}  // namespace engine
