#pragma once
// Internal: Dear ImGui's draw data through SDL_RenderGeometryRaw, with ImGui textures being
// engine::Texture objects (the font atlas) so they follow the render device's lifetime.
#include <memory>

#include "engine/render/Texture.h"

struct ImDrawData;

namespace engine::gui_detail {

// Builds the font atlas texture and hands it to ImGui.
std::shared_ptr<Texture> CreateFontTexture();
void RenderDrawData(const ImDrawData& data);

}  // namespace engine::gui_detail
