#pragma once
// Clips drawing and pointer hits of everything below it to its rectangle (the screen-aligned
// box around it when rotated). Scroll views put one on their viewport. No fields.
#include "engine/scene/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
