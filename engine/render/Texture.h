#pragma once
// Pixels of a sprite sheet or atlas page: kept in memory as RGBA32 (the grey copy is made from
// them, and a new renderer can be fed again) and uploaded to the render device on first draw.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture {
  struct Token {};

 public:
  // Takes the surface over; null when it is null or cannot be converted to RGBA32.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);

  Texture(Token, SDL_Surface* rgba, std::string name);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& Name() const { return name_; }
  int Width() const;
  int Height() const;
  // RGBA32 pixels, rows top to bottom.
  SDL_Surface* Pixels() const { return pixels_; }
  // Red, green, blue and alpha (0..255) of one pixel; zeros outside the texture.
  uint32_t PixelAt(int x, int y) const;
  // The copy on the open render device, uploaded on first use; null without a device.
  SDL_Texture* Handle() const;
  // Desaturated copy of the same size, made on first use and kept (the grey material).
  const Texture& Grey() const;

 private:
  std::string name_;
  SDL_Surface* pixels_ = nullptr;
  mutable SDL_Texture* handle_ = nullptr;
  mutable uint32_t handleGeneration_ = 0;
  mutable std::unique_ptr<Texture> grey_;
};

}  // namespace engine
