/*
 * Registers the three physics component types with ComponentRegistry, each under a string equal to
 * its C++ class name.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/templates/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
}

}  // namespace engine
