#pragma once
// A downloaded picture decoded into an SDL surface (any format SDL_image reads: PNG, JPEG,
// BMP…). The renderer turns it into a texture when it draws it; until then it is plain
// pixels, usable without a window.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine::web {

class Picture {
 public:
  // Outside bytes are checked before any pixel is decoded: at most kMaxBytes, PNG, JPEG, GIF
  // or BMP (formats whose header gives the size), at most kMaxSide pixels each way.
  static constexpr size_t kMaxBytes = size_t{4} << 20;
  static constexpr int kMaxSide = 4096;

  // Nothing (and `error` set) when the bytes are refused or are not a picture SDL_image reads.
  static std::optional<Picture> Decode(std::string_view bytes, std::string* error = nullptr);

  int Width() const;
  int Height() const;
  SDL_Surface* Surface() const { return m_Surface.get(); }

 private:
  struct FreeSurface {
    void operator()(SDL_Surface* surface) const;
  };
  explicit Picture(SDL_Surface* surface) : m_Surface(surface) {}
  std::unique_ptr<SDL_Surface, FreeSurface> m_Surface;
};

}  // namespace engine::web
