#pragma once
// The juice particle effect: its first four particle systems (in hierarchy order) take the
// fruit's colour as their start colour, with the template's own translucency per slot. The
// colour-over-lifetime gradients keep the template's colours.
#include <array>

#include "engine/math/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

class SpurtEffect : public engine::Component {
 public:
  static constexpr int kSlots = 4;

  void Awake() override;
  // Alpha 199/255 in slot 1 and 170/255 in the others; the colour's own alpha is ignored.
  SpurtEffect& Dye(engine::Color color);

 private:
  std::array<engine::Ref<engine::ParticleSystem>, kSlots> m_MainMoudles;
};
