#pragma once
// Hands out the blade in use, made from the default blade template on first use.
#include "core/Manager.h"
#include "engine/scene/Object.h"
#include "game/BladeBase.h"

class BladeManager : public Manager<BladeManager> {
 public:
  static constexpr const char* Path_DefaultBlade = "Prefabs/Blades/RainbowBlade";

  // Null (logged by the pool) when the template cannot be made.
  BladeBase* CurrentBlade();

 private:
  engine::Ref<BladeBase> m_CurrentBlade;
};
