/*
 * Stores local position, rotation and scale as plain values and derives world values by recursing
 * up the parent chain, so there is no cached world state to refresh when a parent moves.
 * SetPosition and SetRotation run the opposite way, turning a world value into a local one through
 * the parent's inverse. Changes to the tree go through World's Detach and AttachTo, which move
 * ownership between child lists and the root list.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Zero maps to zero rather than infinity, so a flattened axis stays finite: (2, 0, 4) gives (0.5,
// 0, 0.25).
Vec3 SafeInverse(Vec3 s) {
  auto inv = [](float v) { return v == 0 ? 0.0f : 1.0f / v; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}

const std::vector<std::unique_ptr<SceneObject>>& Siblings(const SceneObject& o) {
  return o.Parent() ? o.Parent()->Children() : World::Get().Roots();
}

}  // namespace

Transform* Transform::Parent() const {
  SceneObject* p = owner_.Parent();
  return p ? &p->GetTransform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition + localRotation * localScale.Scale(local);
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* parent = Parent();
  Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: offset, rotation, then scale. Without rotation,
  // position 3 and scale 2 send local 2 to 7, and 7 comes back as (7 - 3) / 2 = 2.
  return SafeInverse(localScale).Scale(localRotation.Inverse() * (inParent - localPosition));
}

Vec3 Transform::Position() const {
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* parent = Parent();
  localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  const Transform* parent = Parent();
  localRotation = parent ? parent->Rotation().Inverse() * world : world;
}

Vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  return parent ? parent->LossyScale().Scale(localScale) : localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == Parent()) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // World values must be read while the old parent chain is intact, because Detach clears the
  // parent link.
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  World& world = World::Get();
  bool wasActive = owner_.ActiveInHierarchy();
  auto moved = world.Detach(owner_);
  world.AttachTo(std::move(moved), parent ? &parent->Owner() : nullptr);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1, 1, 1};
    // Divides out the new parent's scale: a world scale of 6 under a parent scaled by 3 becomes a
    // local 2.
    localScale = SafeInverse(parentScale).Scale(scale);
  }
  // The new parent may be active where the old one was not, or the reverse; components are told
  // just when the effective state flipped.
  if (wasActive != owner_.ActiveInHierarchy()) owner_.PropagateActivation(!wasActive);
}

int Transform::ChildCount() const {
  return static_cast<int>(owner_.Children().size());
}

Transform* Transform::GetChild(int index) const {
  const auto& children = owner_.Children();
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return &children[index]->GetTransform();
}

// Among children with the same name the first one wins, and an empty path returns this transform.
// For "A/B" the first pass finds A and leaves "B"; the second finds B and leaves nothing, which
// ends the loop.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : at->owner_.Children())
      if (child->Name() == step) {
        next = &child->GetTransform();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

int Transform::SiblingIndex() const {
  const auto& siblings = Siblings(owner_);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &owner_) return static_cast<int>(i);
  return -1;
}

// The index counts positions after removal: moving A to 1 in [A, B, C] first leaves [B, C], then
// gives [B, A, C]. A negative or too large index appends.
void Transform::SetSiblingIndex(int index) {
  World& world = World::Get();
  SceneObject* parent = owner_.Parent();
  auto moved = world.Detach(owner_);
  world.AttachTo(std::move(moved), parent, index);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(-1);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
