#pragma once
// A marker templates may carry on sprites sized for the design screen; it does nothing.
#include "engine/scene/Component.h"

class SpriteScale : public engine::Component {};
