#pragma once
// Pixels of a sprite sheet or atlas page: kept in memory as RGBA32 (the grey copy is made from
// them, pictures are pasted into shared pages, and a new renderer can be fed again) and
// uploaded to the render device on first draw. The software renderer draws from these pixels
// and never asks for the device copy.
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
  // A texture of its own made from a copy of the surface, which the caller keeps.
  static std::shared_ptr<Texture> CopyOf(SDL_Surface* surface, std::string name);

  Texture(Token, SDL_Surface* rgba, std::string name);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& Name() const { return name_; }
  int Width() const;
  int Height() const;
  // RGBA32 pixels, rows top to bottom.
  SDL_Surface* Pixels() const { return pixels_; }
  // Red, green, blue and alpha (0..255) of one pixel, as 0xRRGGBBAA; 0 outside the texture.
  uint32_t PixelAt(int x, int y) const;
  // The copy on the open render device, uploaded (or brought up to date) on use; null
  // without a device.
  SDL_Texture* Handle() const;
  // Changes whenever the pixels change, and no two textures share one: what was made from
  // the pixels under one stamp (a pre-scaled copy) is stale under another.
  uint64_t Stamp() const { return stamp_; }
  // Device copies made so far in this process (the software renderer makes none).
  static uint64_t Uploads() { return uploads_; }
  // Desaturated copy of the same size, made on first use and kept (the grey material).
  const Texture& Grey() const;
  // A texture whose pixels are rewritten often (video frames): made blank, uploaded to a
  // streaming texture on the device. Rows are `pitch` bytes apart (at least width * 4) with
  // one spare row after the last, so a writer that runs past the end of a row (FFmpeg's
  // converter) can write straight into them. Null when the pixels cannot be had.
  static std::shared_ptr<Texture> Streaming(int width, int height, std::string name, int pitch = 0);
  // The whole of Pixels() was rewritten: the device copy follows on the next use.
  void PixelsChanged() { MarkChanged({0, 0, Width(), Height()}); }
  // Copies a picture into these pixels with its top-left corner at (x, y); the device copy
  // and the grey copy follow.
  void Paste(const Texture& picture, int x, int y);
  // Makes the pixels `height` rows tall, keeping the rows there are and clearing the new
  // ones; the device copy is made again on the next use. False (nothing changed) when the
  // memory cannot be had or the height is not larger.
  bool GrowHeight(int height);

 private:
  struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };
  void Desaturate(const Area& area);
  void MarkChanged(const Area& area);

  std::string name_;
  SDL_Surface* pixels_ = nullptr;
  SDL_Surface* backing_ = nullptr;  // the memory under pixels_ when its rows are padded
  mutable SDL_Texture* handle_ = nullptr;
  mutable uint32_t handleGeneration_ = 0;
  mutable Area changed_;  // pixels changed since the upload
  bool streaming_ = false;
  mutable std::unique_ptr<Texture> grey_;
  uint64_t stamp_ = ++stamps_;
  static inline uint64_t uploads_ = 0;
  static inline uint64_t stamps_ = 0;
};

}  // namespace engine
