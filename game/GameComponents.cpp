/*
 * Ties each component class to the string templates use for it, through a single run of Register
 * calls into engine::ComponentRegistry.
 */
#include "game/GameComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "game/Adaptive.h"
#include "game/BladeBase.h"
#include "game/BladeController.h"
#include "game/CameraAdaption.h"
#include "game/CastShadow.h"
#include "game/EntityBase.h"
#include "game/GameManager.h"
#include "game/SelfAdaption.h"
#include "game/SpriteScale.h"
#include "game/SpurtEffect.h"

void RegisterGameComponents_Game() {
  using engine::ComponentRegistry;
  // The name is a separate literal that the compiler does not compare with the class. Renaming a
  // class leaves existing templates working, while changing a string cuts off templates that still
  // carry the old one.
  ComponentRegistry::Register<GameManager>("GameManager");
  ComponentRegistry::Register<Entity>("Entity");
  ComponentRegistry::Register<DynamicEntity>("DynamicEntity");
  ComponentRegistry::Register<EntityHalf>("EntityHalf");
  ComponentRegistry::Register<BladeBase>("BladeBase");
  ComponentRegistry::Register<BladeController>("BladeController");
  ComponentRegistry::Register<SpurtEffect>("SpurtEffect");
  ComponentRegistry::Register<CameraAdaption>("CameraAdaption");
  ComponentRegistry::Register<Adaptive>("Adaptive");
  ComponentRegistry::Register<SpriteScale>("SpriteScale");
  ComponentRegistry::Register<SelfAdaption>("SelfAdaption");
  ComponentRegistry::Register<CastShadow>("CastShadow");
}
