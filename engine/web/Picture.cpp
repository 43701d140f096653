#include "engine/web/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>

namespace engine::web {

std::optional<Picture> Picture::Decode(std::string_view bytes, std::string* error) {
  if (bytes.size() > INT_MAX) {
    if (error) *error = "picture too large";
    return std::nullopt;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
  if (!surface) {
    if (error) *error = std::string("not a picture: ") + IMG_GetError();
    return std::nullopt;
  }
  return Picture(surface);
}

int Picture::Width() const {
  return m_Surface->w;
}
int Picture::Height() const {
  return m_Surface->h;
}

void Picture::FreeSurface::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

}  // namespace engine::web
