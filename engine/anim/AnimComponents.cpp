/*
 * Binds the template name "Animator" to the Animator type in the ComponentRegistry.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/templates/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>("Animator");
}

}  // namespace engine
