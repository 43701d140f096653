#pragma once
// Sends pointer input to the interface, once per frame (in its Update): each pointer that goes
// down is given to the topmost graphic under it that pointer events may hit (canvases by sort
// order, then hierarchy order, last drawn first), skipping graphics with raycastTarget off,
// those under a canvas group that does not block raycasts, outside a RectMask's box, or on a
// canvas without an enabled GraphicRaycaster. From that graphic's object up, the first enabled
// handler of each kind gets the press (PointerDownHandler), later the release
// (PointerUpHandler) and, if released over the same click handler without dragging, the click
// (PointerClickHandler). Moving more than dragThreshold pixels while down starts a drag for the
// first DragHandler found (a scroll view), which cancels the press and the click.
// One event system serves the process (UI::Install makes it). Template fields: "dragThreshold".
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class Graphic;

class EventSystem : public Component {
 public:
  float dragThreshold = 20;  // screen pixels

  static const json::FieldList<EventSystem>& Fields();
  static EventSystem* Current();

  // Whether pointer `index` (as Input::GetPointer) is over a graphic pointer events may hit.
  static bool IsPointerOverUI(int index = 0);
  // The graphic pointer events at a screen point go to, or null.
  static Graphic* Raycast(Vec2 screen);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct PointerState {
    int id = 0;
    bool down = false;
    bool dragging = false;
    bool clickable = false;
    Ref<Component> press, click, drag;
    Vec2 pressPosition{};
  };
  PointerState& StateFor(int id);
  void Press(PointerState& s, PointerEventData& e);
  void Move(PointerState& s, PointerEventData& e);
  void Release(PointerState& s, PointerEventData& e);

  std::vector<PointerState> pointers_;
};

}  // namespace engine
