#pragma once
// Internal: the length of a sound file read from its headers alone, so clips report their
// length (and silent playback keeps time) even without an audio device.
#include <optional>
#include <string_view>

namespace engine::audio_detail {

// RIFF/WAVE (any sample format: data bytes over byte rate) or Ogg Vorbis (last granule over
// sample rate); nothing for anything else or a damaged header.
std::optional<double> ClipSeconds(std::string_view bytes);

}  // namespace engine::audio_detail
