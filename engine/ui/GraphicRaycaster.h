#pragma once
// Marks a canvas whose graphics pointer events may hit. Switching it off makes the canvas
// ignore pointers (they reach whatever lies below) while it stays visible. No fields.
#include "engine/scene/Component.h"

namespace engine {

class GraphicRaycaster : public Component {};

}  // namespace engine
