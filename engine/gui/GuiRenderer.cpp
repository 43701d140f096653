/*
 * Uploads ImGui's font atlas as an engine texture and replays ImGui's command lists through SDL.
 * The two functions are tied by the texture id: the first stores a raw Texture pointer in the
 * atlas, and the second casts a command's id back to it. The replay changes the renderer's clip
 * rectangle as it goes and puts the earlier clipping back at the end.
 */
#include "engine/gui/GuiRenderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace engine::gui_detail {

std::shared_ptr<Texture> CreateFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, 4 * width,
                                                         SDL_PIXELFORMAT_RGBA32);
  // FromSurface copies the pixels into a surface of its own and frees the view.
  std::shared_ptr<Texture> texture = Texture::FromSurface(view, "debug GUI font");
  // ImGui keeps only the raw pointer, so the caller must hold the returned texture while draw data
  // may refer to it.
  io.Fonts->SetTexID(texture.get());
  return texture;
}

void RenderDrawData(const ImDrawData& data) {
  SDL_Renderer* renderer = RenderDevice::Get();
  if (!renderer) return;
  SDL_Rect oldClip;
  const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer, &oldClip);
  // ImGui works in design pixels, the renderer's logical size: no extra scale here.
  const ImVec2 origin = data.DisplayPos;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;  // our overlays add none
      // ClipRect holds two corners, SDL wants a size: (100, 50) and (300, 200) give 200 by 150.
      SDL_Rect clip{int(cmd.ClipRect.x - origin.x), int(cmd.ClipRect.y - origin.y),
                    int(cmd.ClipRect.z - cmd.ClipRect.x), int(cmd.ClipRect.w - cmd.ClipRect.y)};
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer, &clip);
      // Indices count from VtxOffset, so the base moves by it and the vertex count shrinks: 1000
      // vertices with offset 400 leave 600.
      const auto* base = reinterpret_cast<const char*>(vertices + cmd.VtxOffset);
      const auto* texture = static_cast<const Texture*>(cmd.GetTexID());
      SDL_RenderGeometryRaw(
          renderer, texture ? texture->Handle() : nullptr,
          reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
          reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
          reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert),
          list->VtxBuffer.Size - int(cmd.VtxOffset), list->IdxBuffer.Data + cmd.IdxOffset,
          int(cmd.ElemCount), sizeof(ImDrawIdx));
      Renderer::CountDrawCall(int(cmd.ElemCount / 6));
    }
  }
  // Null turns clipping off; passing the rectangle read while it was off would turn it on.
  SDL_RenderSetClipRect(renderer, clipped ? &oldClip : nullptr);
}

}  // namespace engine::gui_detail
