#pragma once
// Internal: reads one picture file (SVG rasterised at its own pixel size, or PNG) into a
// texture. Logs one warning naming `what` and returns null when the file is unusable.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine::render_detail {

std::shared_ptr<Texture> LoadImageFile(const std::string& file, const std::string& what);
// The file's pixels (any format), as LoadImageFile reads them; null when it cannot.
SDL_Surface* ReadImageFile(const std::string& file, const std::string& what);

}  // namespace engine::render_detail
