#pragma once
// Internal: reads one picture file (SVG rasterised at its own pixel size, or PNG) into a
// texture. Logs one warning naming `what` and returns null when the file is unusable.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine::render_detail {

std::shared_ptr<Texture> LoadImageFile(const std::string& file, const std::string& what);

}  // namespace engine::render_detail
