#pragma once
// Text for the ad overlays: Noto Sans CJK (simplified Chinese face) through SDL_ttf, rendered
// once per string and size and kept as textures. Without the font only digits are drawn, as
// seven-segment bars, so a countdown still reads (the missing font is logged once).
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

namespace desktop {

class OverlayText {
 public:
  OverlayText() = default;
  ~OverlayText();
  OverlayText(const OverlayText&) = delete;
  OverlayText& operator=(const OverlayText&) = delete;

  // Draws one line centred on (centreX, centreY); `size` is the line height in design pixels.
  void DrawCentred(SDL_Renderer* renderer, std::string_view text, int size, SDL_Color color,
                   int centreX, int centreY);

 private:
  bool EnsureFont();
  TTF_Font* Font(int size);
  SDL_Texture* Texture(SDL_Renderer* renderer, std::string_view text, int size, SDL_Color color);
  void FreeTextures();

  bool started_ = false;  // TTF_Init succeeded
  bool tried_ = false;
  std::string fontPath_;
  std::map<int, TTF_Font*> fonts_;
  SDL_Renderer* renderer_ = nullptr;  // the textures' owner
  std::map<std::tuple<std::string, int, Uint32>, SDL_Texture*> textures_;
};

// Seven-segment digits: the overlay's countdown without a font.
void DrawDigits(SDL_Renderer* renderer, std::string_view digits, int height, SDL_Color color,
                int centreX, int centreY);

}  // namespace desktop
