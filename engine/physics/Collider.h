#pragma once
// The shape of a body, on its object's layer. A collider on an object with an enabled
// Rigidbody is part of that body; any other collider is static: it does not move by itself
// but follows its transform when code moves it, and answers rays.
// Sizes scale with the object's world scale. Template fields: "center" (in the object's
// space, default (0, 0, 0)), "isTrigger" (no contact response; rays still hit it), and the
// size fields of the kind. Fields may change at any time; the body follows at the next step
// or ray cast.
#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class btCollisionShape;

namespace engine {

namespace physics_detail {
class Body;
}
class Rigidbody;

class Collider : public Component {
 public:
  Vec3 center{};
  bool isTrigger = false;

  Collider();
  ~Collider() override;

  // The enabled Rigidbody on the same object, if any.
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Size of the kind (a sphere's radius as x, a box's size): a change rebuilds the shape.
  virtual Vec3 Extent() const = 0;
  // The Bullet shape for that extent at the given world scale, centred on its origin.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 extent, Vec3 scale) const = 0;

 private:
  friend class Rigidbody;
  friend class physics_detail::Body;

  // What the shape and the body's part were last built from.
  struct Built {
    Vec3 extent{-1, -1, -1};
    Vec3 scale{};
    Vec3 center{};
    bool trigger = false;
    bool operator==(const Built&) const = default;
  };

  // Joins the body it belongs to now (the Rigidbody's, or its own static one).
  void Rejoin();
  void Detach();
  // The shape for the current fields and scale (rebuilt only when they changed).
  btCollisionShape& Shape();
  bool ShapeChanged() const;
  Built Wanted() const;

  std::unique_ptr<btCollisionShape> shape_;
  Built built_;
  std::unique_ptr<physics_detail::Body> own_;  // made on first need, kept for pooled reuse
  physics_detail::Body* joined_ = nullptr;
};

}  // namespace engine
