#pragma once
// Helpers every panel uses: buttons and toggles that click audibly, greying out a subtree,
// and conversions between world positions, screen points (pixels, origin top-left, y down,
// as pointer input) and points in a rectangle's plane (relative to its pivot, y up).
#include "core/EventAction.h"
#include "engine/math/Math.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

struct UIExtension {
  static constexpr const char* ClickAudio = "按钮点击";
  static constexpr const char* Path_Material_Grey = "Materials/ImageGrey";

  // On click: the click sound, then callback if set.
  static void AddListener(engine::Button& button, EventAction<> callback);
  // On every change: the click sound, then callback(isOn) if set.
  static void AddListener(engine::Toggle& toggle, EventAction<bool> callback);
  // Every graphic of the transform's active subtree (itself included) gets the grey material,
  // or the toolkit's default one.
  static void SetGrey(engine::Transform& transform, bool grey);

  static engine::Vec2 ToScreenPoint(const engine::Transform& transform);
  // As the UI camera sees it.
  static engine::Vec2 ToScreenPoint(engine::Vec3 worldPosition);
  static engine::Vec2 ToRectanglePoint(const engine::Transform& transform,
                                       const engine::RectTransform& targetRect);
  // The point of targetRect's plane under the screen point; (0, 0) when the plane is seen
  // edge-on.
  static engine::Vec2 ToRectanglePoint(engine::Vec2 screenPosition,
                                       const engine::RectTransform& targetRect);

  // Puts a node's pivot at a point of its parent's plane, in effect at once: an interface
  // node that has not been laid out yet would otherwise take its template position.
  static void SetLocalPoint(engine::Transform& transform, engine::Vec2 point);
  // The anchored position that puts the rectangle's pivot at a point of its parent's plane.
  static engine::Vec2 AnchoredPositionFor(const engine::RectTransform& rect, engine::Vec2 point);
};
