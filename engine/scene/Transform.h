#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the object
// tree itself (parent, ordered children). World values are computed through the parent chain.
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;

class Transform : public Object {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& Owner() const { return owner_; }

  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 localScale{1, 1, 1};

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LocalEulerAngles() const { return localRotation.ToEuler(); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
  // Product of the scales up the chain (exact without rotated non-uniform parents).
  Vec3 LossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  Transform* Parent() const;
  // Moves this object under `parent` (null: the scene root). With worldPositionStays the
  // object keeps its world position, rotation and scale.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform* GetChild(int index) const;
  // "A/B/C" below this transform; null when any step is missing.
  Transform* Find(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;

 private:
  SceneObject& owner_;
};

}  // namespace engine
