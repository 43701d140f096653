#pragma once

#include <cstdint>
#include <string>

namespace redslice::backend {

// A 96 x 96 24-bit BMP: a pale head-and-shoulders shape on a background colour picked by
// `seed`, so each account keeps its own picture without any stored file.
std::string MakeAvatarBmp(std::uint64_t seed);

}  // namespace redslice::backend
