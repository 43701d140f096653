#pragma once
// Pixels of a sprite sheet or atlas page: kept in memory as RGBA32 (the grey copy is made from
// them, pictures are pasted into shared pages, and a new renderer can be fed again) and
// uploaded to the render device on first draw. The software renderer draws from these pixels
// and never asks for the device copy.
//
// A picture read from a file of its own (a backdrop, a card: too large for a shared page) may
// let its pixels go while nothing uses them (ReloadFrom): pages that close are only hidden and
// a level's pictures outlive it, so otherwise every full-screen picture ever shown would stay
// for the whole run. Once a frame (EndFrame) the least recently used of them are freed while
// those in memory take more than the budget; a picture used in the last kIdleFrames frames is
// never freed, so a screen's own pictures are never read twice while it shows. The next use
// (Pixels, Handle, Grey) reads the file again: the same pixels, under the same stamp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA32 pixels, rows top to bottom (read again first when they were let go).
  SDL_Surface* Pixels() const {
    if (droppable_) Use();
    return pixels_;
  }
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
  // ones (without a second copy of them in memory at any time); the device copy is made again
  // on the next use. False (nothing changed) when the memory cannot be had or the height is
  // not larger.
  bool GrowHeight(int height);

  // From now on the pixels may be let go and read again from `file` (see above).
  void ReloadFrom(std::string file);
  bool PixelsHeld() const { return pixels_ != nullptr; }
  // Once a frame, after drawing: lets the least recently used droppable pixels go while those
  // held take more than the budget.
  static void EndFrame();
  static constexpr int kIdleFrames = 30;
  // Bytes the droppable pixels held may take: one full-screen picture, so a screen that shows
  // more keeps what it shows and only pictures out of use go.
  static constexpr size_t kDroppableBudget = size_t(8) << 20;
  static void SetDroppableBudget(size_t bytes) { budget_ = bytes; }
  static size_t DroppableBytesHeld();
  // Times pixels were read again since the process started.
  static uint64_t Reloads() { return reloads_; }

 private:
  struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };
  void Desaturate(const Area& area);
  void MarkChanged(const Area& area);
  void Use() const;
  void Drop() const;
  static std::vector<const Texture*>& Droppable();

  std::string name_;
  int width_ = 0, height_ = 0;
  mutable SDL_Surface* pixels_ = nullptr;
  SDL_Surface* backing_ = nullptr;  // the memory under pixels_ when its rows are padded
  void* block_ = nullptr;           // the memory under pixels_ once they have grown
  mutable SDL_Texture* handle_ = nullptr;
  mutable uint32_t handleGeneration_ = 0;
  mutable Area changed_;  // pixels changed since the upload
  bool streaming_ = false;
  mutable std::unique_ptr<Texture> grey_;
  uint64_t stamp_ = ++stamps_;
  bool droppable_ = false;
  std::string source_;  // the file droppable pixels are read again from
  mutable int64_t lastUse_ = 0;
  static inline uint64_t uploads_ = 0;
  static inline uint64_t stamps_ = 0;
  static inline uint64_t reloads_ = 0;
  static inline int64_t frame_ = 0;
  static inline size_t budget_ = kDroppableBudget;
};

}  // namespace engine
