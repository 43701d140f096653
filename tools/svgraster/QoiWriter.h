#pragma once
// Writes RGBA pixels as a QOI image (the lossless format SDL_image reads back quickly).
#include <SDL.h>

#include <string>
#include <vector>

namespace svgraster {

// The whole file: header, chunks, end marker. The surface must be SDL_PIXELFORMAT_RGBA32.
std::vector<unsigned char> EncodeQoi(const SDL_Surface& rgba);

}  // namespace svgraster
