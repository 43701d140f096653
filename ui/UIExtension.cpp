/*
 * Gives interface nodes click sounds, a grey look and conversions between coordinate spaces. The
 * conversions chain: a node or world position becomes a screen point, and a screen point becomes a
 * local point of a target rectangle. SetLocalPoint goes the other way, moving a node to a wanted
 * local point with the help of AnchoredPositionFor.
 */
#include "ui/UIExtension.h"

#include <memory>
#include <vector>

#include "content/AssetManager.h"
#include "content/AudioManager.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectUtility.h"
#include "ui/UIManager.h"

namespace {

std::shared_ptr<engine::Material> GreyMaterial() {
  static std::shared_ptr<engine::Material> grey;
  // The material is loaded at the first greying and then shared by later ones. If loading gives
  // null, the next call tries again.
  if (!grey)
    grey = AssetManager::Instance().LoadAsset<engine::Material>(UIExtension::Path_Material_Grey);
  return grey;
}

}  // namespace

void UIExtension::AddListener(engine::Button& button, EventAction<> callback) {
  // The callback is moved into the listener, which therefore owns it for as long as the button
  // keeps the listener. The sound is started first, before whatever the callback does.
  button.onClick.AddListener([callback = std::move(callback)] {
    AudioManager::Instance().PlayAudio(ClickAudio);
    callback.Invoke();
  });
}

void UIExtension::AddListener(engine::Toggle& toggle, EventAction<bool> callback) {
  toggle.onValueChanged.AddListener([callback = std::move(callback)](bool isOn) {
    AudioManager::Instance().PlayAudio(ClickAudio);
    callback.Invoke(isOn);
  });
}

void UIExtension::SetGrey(engine::Transform& transform, bool grey) {
  std::vector<engine::Graphic*> graphics;
  transform.Owner().GetComponentsInChildren(graphics);
  // Ungreying assigns null, which puts a graphic back on its default material; a custom material
  // set before the greying is not restored.
  const std::shared_ptr<engine::Material> material = grey ? GreyMaterial() : nullptr;
  for (engine::Graphic* graphic : graphics) graphic->material = material;
}

engine::Vec2 UIExtension::ToScreenPoint(const engine::Transform& transform) {
  // An interface node is placed from its parents now, so a node made or moved this frame
  // (before the interface pass has laid it out) is found where it will be drawn.
  if (const auto* rect = transform.Owner().GetComponent<engine::RectTransform>())
    return engine::RectUtility::LocalPointToScreenPoint(*rect, {0, 0});
  // A node without a rectangle has only its world position, which is projected through the
  // interface camera.
  return ToScreenPoint(transform.Position());
}

engine::Vec2 UIExtension::ToScreenPoint(engine::Vec3 worldPosition) {
  return engine::RectUtility::WorldToScreenPoint(UIManager::Instance().UICamera(), worldPosition);
}

engine::Vec2 UIExtension::ToRectanglePoint(const engine::Transform& transform,
                                           const engine::RectTransform& targetRect) {
  return ToRectanglePoint(ToScreenPoint(transform), targetRect);
}

engine::Vec2 UIExtension::ToRectanglePoint(engine::Vec2 screenPosition,
                                           const engine::RectTransform& targetRect) {
  engine::Vec2 local{};
  engine::RectUtility::ScreenPointToLocalPointInRectangle(targetRect, screenPosition, local);
  return local;
}

// The bracket is the fixed distance between the node's position in its parent's area and its
// anchored position. If those are 150 and 30, the distance is 120, so reaching point 200 takes an
// anchored position of 80. Without a parent rectangle, an empty area is used.
engine::Vec2 UIExtension::AnchoredPositionFor(const engine::RectTransform& rect,
                                              engine::Vec2 point) {
  const engine::SceneObject* parent = rect.Owner().Parent();
  const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  const engine::Rect area = parentRect ? parentRect->GetRect() : engine::Rect{};
  return point - (rect.PositionIn(area) - rect.AnchoredPosition());
}

void UIExtension::SetLocalPoint(engine::Transform& transform, engine::Vec2 point) {
  if (auto* rect = transform.Owner().GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition(AnchoredPositionFor(*rect, point));
  // This runs for both kinds of node: one with a rectangle gets the anchored and the local
  // position, a plain one just the local. Any earlier z is replaced by 0.
  transform.localPosition = {point.x, point.y, 0};
}
