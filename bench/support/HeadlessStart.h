#pragma once
// The one way a benchmark starts the engine: a headless application at a fixed frame rate,
// with the console log off so the figures stay readable.
#include <memory>

#include "engine/app/Application.h"

namespace bench {

// Null when the headless video system does not start (the caller skips with an error).
std::unique_ptr<engine::Application> StartHeadless(float scale, int fps = 15);

}  // namespace bench
