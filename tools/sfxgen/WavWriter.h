#pragma once

#include <filesystem>

#include "Signal.h"

namespace sfxgen {

// Writes `channels` as a 16-bit PCM WAV file at kSampleRate, samples clamped to full scale.
// The file appears whole or not at all (written aside, then renamed); throws
// std::runtime_error naming the path when it cannot be written.
void writeWav(const std::filesystem::path& path, const Channels& channels);

}  // namespace sfxgen
