#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

// Luma weights of ITU-R BT.601: how bright each channel looks.
uint8_t Luma(const uint8_t* rgba) {
  // The weights add up to 1, so white stays 255; the added 0.5 rounds to nearest, and pure red
  // (76.245) becomes 76.
  return static_cast<uint8_t>(0.299f * rgba[0] + 0.587f * rgba[1] + 0.114f * rgba[2] + 0.5f);
}

// Takes the surface over. Decoded pictures mostly come as RGBA32 already: those are kept as
// they are rather than copied (a full-screen picture is 8 MB, and its copy a start-up cost).
SDL_Surface* AsRgba(SDL_Surface* surface) {
  const bool ours = surface->format->format == SDL_PIXELFORMAT_RGBA32 && surface->refcount == 1 &&
                    !(surface->flags & (SDL_PREALLOC | SDL_RLEACCEL));
  SDL_Surface* rgba = ours ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!ours) SDL_FreeSurface(surface);
  return rgba;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = AsRgba(surface);
  if (!rgba) {
    Log::Warning("render: cannot convert the pixels of \"{}\": {}", name, SDL_GetError());
    return nullptr;
  }
  return std::make_shared<Texture>(Token{}, rgba, std::move(name));
}

std::shared_ptr<Texture> Texture::Streaming(int width, int height, std::string name, int pitch) {
  pitch = std::max(pitch, width * 4);
  // A surface pitch / 4 pixels wide has rows exactly `pitch` bytes apart; the pixels seen are
  // a view of its first `width` columns.
  SDL_Surface* backing =
      SDL_CreateRGBSurfaceWithFormat(0, (pitch + 3) / 4, height + 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* rgba =
      backing ? SDL_CreateRGBSurfaceWithFormatFrom(backing->pixels, width, height, 32,
                                                   backing->pitch, SDL_PIXELFORMAT_RGBA32)
              : nullptr;
  if (!rgba) {
    Log::Warning("render: no pixels for \"{}\" ({}x{}): {}", name, width, height, SDL_GetError());
    SDL_FreeSurface(backing);
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(Token{}, rgba, std::move(name));
  texture->backing_ = backing;
  texture->streaming_ = true;
  return texture;
}

std::shared_ptr<Texture> Texture::CopyOf(SDL_Surface* surface, std::string name) {
  return surface ? FromSurface(SDL_DuplicateSurface(surface), std::move(name)) : nullptr;
}

Texture::Texture(Token, SDL_Surface* rgba, std::string name)
    : name_(std::move(name)), width_(rgba->w), height_(rgba->h), pixels_(rgba) {}

Texture::~Texture() {
  if (droppable_) std::erase(Droppable(), this);
  if (handle_ && handleGeneration_ == RenderDevice::Generation()) SDL_DestroyTexture(handle_);
  SDL_FreeSurface(pixels_);
  SDL_FreeSurface(backing_);
  std::free(block_);
}

uint32_t Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const SDL_Surface* pixels = Pixels();
  const auto* p = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

namespace {

// Never destroyed, so it outlives every texture that statics hold (the resource cache's are
// destroyed at exit, and take themselves off it then). A constant-initialised vector would
// do the same, but libc++ 13 (the web build's) has no constexpr vector.
template <class T>
union NeverDestroyed {
  NeverDestroyed() : value() {}
  ~NeverDestroyed() {}
  T value;
};

}  // namespace

std::vector<const Texture*>& Texture::Droppable() {
  static NeverDestroyed<std::vector<const Texture*>> droppable;
  return droppable.value;
}

void Texture::ReloadFrom(std::string file) {
  if (streaming_ || droppable_) return;
  source_ = std::move(file);
  droppable_ = true;
  lastUse_ = frame_;
  Droppable().push_back(this);
}

void Texture::Use() const {
  lastUse_ = frame_;
  if (pixels_) return;
  SDL_Surface* read = render_detail::ReadImageFile(source_, name_);
  SDL_Surface* rgba = read ? AsRgba(read) : nullptr;
  if (rgba && (rgba->w != width_ || rgba->h != height_)) {
    SDL_FreeSurface(rgba);
    rgba = nullptr;
  }
  if (!rgba) {
    // The file went or changed under the running game: its place stays, empty.
    Log::Warning("render: the picture of \"{}\" cannot be read again from {}; drawn empty", name_,
                 source_);
    rgba = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  }
  pixels_ = rgba;
  ++reloads_;
}

void Texture::Drop() const {
  if (handle_ && handleGeneration_ == RenderDevice::Generation()) SDL_DestroyTexture(handle_);
  handle_ = nullptr;
  handleGeneration_ = RenderDevice::Generation() - 1;
  changed_ = {};
  grey_.reset();
  SDL_FreeSurface(pixels_);
  pixels_ = nullptr;
}

size_t Texture::DroppableBytesHeld() {
  size_t bytes = 0;
  for (const Texture* t : Droppable())
    if (t->pixels_) bytes += size_t(t->width_) * size_t(t->height_) * 4;
  return bytes;
}

void Texture::EndFrame() {
  ++frame_;
  size_t held = DroppableBytesHeld();
  while (held > budget_) {
    const Texture* oldest = nullptr;
    for (const Texture* t : Droppable())
      if (t->pixels_ && frame_ - t->lastUse_ > kIdleFrames &&
          (!oldest || t->lastUse_ < oldest->lastUse_))
        oldest = t;
    if (!oldest) return;  // all in use: over budget for as long as one screen needs it
    held -= size_t(oldest->width_) * size_t(oldest->height_) * 4;
    oldest->Drop();
  }
}

SDL_Texture* Texture::Handle() const {
  if (!RenderDevice::IsOpen()) return nullptr;
  if (droppable_) Use();
  if (handleGeneration_ == RenderDevice::Generation()) {
    if (handle_ && !changed_.Empty()) {
      SDL_Rect r{changed_.x0, changed_.y0, changed_.x1 - changed_.x0, changed_.y1 - changed_.y0};
      const auto* first =
          static_cast<const uint8_t*>(pixels_->pixels) + r.y * pixels_->pitch + r.x * 4;
      SDL_UpdateTexture(handle_, &r, first, pixels_->pitch);
    }
    changed_ = {};
    return handle_;
  }
  // A handle from an earlier device went with that renderer: upload again (once per device,
  // so a texture the device refuses is reported once, not every frame).
  handleGeneration_ = RenderDevice::Generation();
  changed_ = {};
  handle_ = streaming_ ? SDL_CreateTexture(RenderDevice::Get(), SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STREAMING, pixels_->w, pixels_->h)
                       : SDL_CreateTextureFromSurface(RenderDevice::Get(), pixels_);
  if (handle_ && streaming_) SDL_UpdateTexture(handle_, nullptr, pixels_->pixels, pixels_->pitch);
  if (!handle_) {
    Log::Warning("render: cannot upload \"{}\": {}", name_, SDL_GetError());
    return nullptr;
  }
  ++uploads_;
  SDL_SetTextureBlendMode(handle_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(handle_, SDL_ScaleModeLinear);
  return handle_;
}

void Texture::Desaturate(const Area& area) {
  for (int y = area.y0; y < area.y1; ++y) {
    auto* row = static_cast<uint8_t*>(pixels_->pixels) + y * pixels_->pitch;
    for (int x = area.x0; x < area.x1; ++x) {
      uint8_t* p = row + x * 4;
      // Luma reads all three channels before the first is overwritten; alpha stays as it was.
      p[0] = p[1] = p[2] = Luma(p);
    }
  }
}

const Texture& Texture::Grey() const {
  SDL_Surface* pixels = Pixels();
  if (grey_) return *grey_;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
  if (!copy) return *this;  // out of memory: colour is better than nothing
  grey_ = std::make_unique<Texture>(Token{}, copy, name_ + " (grey)");
  grey_->Desaturate({0, 0, copy->w, copy->h});
  return *grey_;
}

void Texture::Paste(const Texture& picture, int x, int y) {
  SDL_Rect dest{x, y, picture.Width(), picture.Height()};
  // Without blending the picture's alpha is copied too, so its transparent pixels replace what was
  // there instead of letting it show through.
  SDL_SetSurfaceBlendMode(picture.Pixels(), SDL_BLENDMODE_NONE);
  SDL_BlitSurface(picture.Pixels(), nullptr, pixels_, &dest);
  const Area area{std::max(x, 0), std::max(y, 0), std::min(x + picture.Width(), Width()),
                  std::min(y + picture.Height(), Height())};
  MarkChanged(area);
  if (grey_) {
    SDL_BlitSurface(picture.Pixels(), nullptr, grey_->pixels_, &dest);
    // The blit brought in coloured pixels, so just this area is turned grey; the rest already is.
    grey_->Desaturate(area);
    grey_->MarkChanged(area);
  }
}

namespace {

// `pixels` made `height` rows tall in a heap block of the texture's own, the new rows
// transparent; null without memory. Once the block is ours, growing it is a realloc: the
// system moves a large block's pages rather than its rows being copied, so the old and the new
// height never take memory at the same time.
SDL_Surface* Taller(SDL_Surface* pixels, void*& block, int height) {
  const size_t row = size_t(pixels->w) * 4;
  SDL_Surface* taller = SDL_CreateRGBSurfaceWithFormatFrom(nullptr, pixels->w, height, 32, int(row),
                                                           SDL_PIXELFORMAT_RGBA32);
  void* grown = taller ? (block ? std::realloc(block, row * size_t(height))
                                : std::malloc(row * size_t(height)))
                       : nullptr;
  if (!grown) {
    SDL_FreeSurface(taller);
    return nullptr;
  }
  if (!block)
    for (int y = 0; y < pixels->h; ++y)
      std::memcpy(static_cast<uint8_t*>(grown) + size_t(y) * row,
                  static_cast<const uint8_t*>(pixels->pixels) + size_t(y) * size_t(pixels->pitch),
                  row);
  std::memset(static_cast<uint8_t*>(grown) + size_t(pixels->h) * row, 0,
              size_t(height - pixels->h) * row);
  block = grown;
  taller->pixels = grown;
  return taller;
}

}  // namespace

bool Texture::GrowHeight(int height) {
  if (height <= Height() || streaming_) return false;
  if (grey_ && !grey_->GrowHeight(height)) return false;
  SDL_Surface* taller = Taller(pixels_, block_, height);
  if (!taller) {
    grey_.reset();  // taller than these pixels now: made again on its next use
    return false;
  }
  SDL_FreeSurface(pixels_);  // the pixels themselves only while they were SDL's
  pixels_ = taller;
  height_ = height;
  // The device texture has the old size: a fresh upload replaces it on the next use.
  if (handle_ && handleGeneration_ == RenderDevice::Generation()) SDL_DestroyTexture(handle_);
  handle_ = nullptr;
  handleGeneration_ = RenderDevice::Generation() - 1;
  changed_ = {};
  stamp_ = ++stamps_;
  return true;
}

void Texture::MarkChanged(const Area& area) {
  if (area.Empty()) return;
  stamp_ = ++stamps_;
  if (changed_.Empty()) {
    changed_ = area;
    return;
  }
  changed_ = {std::min(changed_.x0, area.x0), std::min(changed_.y0, area.y0),
              std::max(changed_.x1, area.x1), std::max(changed_.y1, area.y1)};
}

}  // namespace engine
