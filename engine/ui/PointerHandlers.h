#pragma once
// What the EventSystem tells components about a pointer. A component takes part by deriving
// from the handlers it wants; the event goes to the first enabled handler found from the hit
// graphic's object up through its parents.
#include "engine/math/Math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{};       // screen pixels now
  Vec2 delta{};          // since the previous frame
  Vec2 pressPosition{};  // where it went down
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  // Sent to the object that got the press, wherever the pointer is released.
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // Pressed and released over the same handler without dragging.
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
