#pragma once
// Makes the sprite renderer on its object cast a two-sided shadow, once, when it is created.
#include "engine/scene/Component.h"

class CastShadow : public engine::Component {
 public:
  void Awake() override;
};
