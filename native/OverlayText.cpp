/*
 * Draws short centred texts with SDL_ttf and keeps each rendered string as a texture, so a frame
 * that repeats it only has to copy it. DrawCentred asks EnsureFont first, which searches for a
 * font file once, then Texture finds or renders the string with a font that Font keeps open per
 * size. With no usable font, digits are drawn as bars by DrawDigits and other text is left out.
 */
#include "native/OverlayText.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/ui/Font.h"

namespace desktop {
namespace {

constexpr std::array<const char*, 2> kFontFiles = {
    engine::Font::kDefaultBold,
    engine::Font::kDefaultRegular,
};
constexpr int kSimplifiedChineseFace = int(engine::Font::kDefaultFace);  // JP=0, KR=1, SC=2, …
// Strings cached before the cache is dropped; a countdown needs a handful.
constexpr size_t kMaxTextures = 64;

// Segments a..g of each digit, bit 0 = a (top), clockwise, g (middle) last.
constexpr std::array<Uint8, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void DrawDigit(SDL_Renderer* renderer, int digit, SDL_Rect box) {
  // At least 2 pixels, so that small digits keep visible bars; a height of 168 gives 16.
  const int t = std::max(2, box.h / 10);  // bar thickness
  const int half = box.h / 2;
  const std::array<SDL_Rect, 7> bars = {{
      {box.x, box.y, box.w, t},                    // a
      {box.x + box.w - t, box.y, t, half},         // b
      {box.x + box.w - t, box.y + half, t, half},  // c
      {box.x, box.y + box.h - t, box.w, t},        // d
      {box.x, box.y + half, t, half},              // e
      {box.x, box.y, t, half},                     // f
      {box.x, box.y + half - t / 2, box.w, t},     // g
  }};
  for (size_t s = 0; s < bars.size(); ++s)
    if (kSegments[size_t(digit)] & (1u << s)) SDL_RenderFillRect(renderer, &bars[s]);
}

}  // namespace

void DrawDigits(SDL_Renderer* renderer, std::string_view digits, int height, SDL_Color color,
                int centreX, int centreY) {
  // For height 60 a digit is 30 wide with a gap of 10, so two digits take 2 * 40 - 10 = 70 and
  // start 35 left of the centre.
  const int w = height / 2, gap = height / 6;
  const int total = int(digits.size()) * (w + gap) - gap;
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  int x = centreX - total / 2;
  for (char c : digits) {
    // Any other character draws nothing but still takes up its cell.
    if (c >= '0' && c <= '9') DrawDigit(renderer, c - '0', {x, centreY - height / 2, w, height});
    x += w + gap;
  }
}

OverlayText::~OverlayText() {
  FreeTextures();
  // Fonts must be closed before TTF_Quit, which runs only if this object's own TTF_Init succeeded.
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (started_) TTF_Quit();
}

bool OverlayText::EnsureFont() {
  if (tried_) return !fontPath_.empty();
  tried_ = true;
  for (const char* file : kFontFiles) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      fontPath_ = file;
      break;
    }
  }
  if (!fontPath_.empty() && TTF_Init() == 0) {
    started_ = true;
    return true;
  }
  engine::Log::Warning(
      "desktop native: no overlay font ({}); ads show their countdown as digits only",
      fontPath_.empty() ? "Noto Sans CJK not installed" : TTF_GetError());
  // An empty path marks the failure for later calls, also when a file was found but TTF_Init
  // failed.
  fontPath_.clear();
  return false;
}

TTF_Font* OverlayText::Font(int size) {
  auto it = fonts_.find(size);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(fontPath_.c_str(), size, kSimplifiedChineseFace);
  if (!font)
    engine::Log::Warning("desktop native: cannot open {} at size {}: {}", fontPath_, size,
                         TTF_GetError());
  fonts_[size] = font;  // a failure is remembered too
  return font;
}

SDL_Texture* OverlayText::Texture(SDL_Renderer* renderer, std::string_view text, int size,
                                  SDL_Color color) {
  // Textures belong to the renderer that made them, so a different one empties the cache.
  if (renderer != renderer_ || textures_.size() >= kMaxTextures) FreeTextures();
  renderer_ = renderer;
  const Uint32 rgba =
      Uint32(color.r) << 24 | Uint32(color.g) << 16 | Uint32(color.b) << 8 | color.a;
  auto key = std::make_tuple(std::string(text), size, rgba);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  SDL_Texture* texture = nullptr;
  if (TTF_Font* font = Font(size)) {
    // SDL_ttf needs a terminated string, which a string_view does not promise; the key's copy is
    // one.
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, std::get<0>(key).c_str(), color)) {
      texture = SDL_CreateTextureFromSurface(renderer, surface);
      SDL_FreeSurface(surface);
    }
  }
  // A null is kept as well, so a failed text is not tried again until the cache is dropped.
  textures_[key] = texture;
  return texture;
}

void OverlayText::FreeTextures() {
  for (auto& [key, texture] : textures_)
    if (texture) SDL_DestroyTexture(texture);
  textures_.clear();
}

void OverlayText::DrawCentred(SDL_Renderer* renderer, std::string_view text, int size,
                              SDL_Color color, int centreX, int centreY) {
  if (!EnsureFont()) {
    if (text.find_first_not_of("0123456789") == std::string_view::npos)
      DrawDigits(renderer, text, size, color, centreX, centreY);
    return;
  }
  SDL_Texture* texture = Texture(renderer, text, size, color);
  if (!texture) return;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  SDL_Rect dst{centreX - w / 2, centreY - h / 2, w, h};
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
}

}  // namespace desktop
