#pragma once
// A marker templates may carry on objects laid out for the design screen; it does nothing
// (CameraAdaption and Adaptive do the fitting).
#include "engine/scene/Component.h"

class SelfAdaption : public engine::Component {};
