/*
 * Works out a sound's duration from its bytes without decoding it. ClipSeconds picks a parser by
 * the leading signature; one walks RIFF chunks, the other searches for the first Vorbis header and
 * the last Ogg page. Both return nothing rather than divide by a zero rate.
 */
#include "engine/audio/ClipLength.h"

#include <algorithm>
#include <cstdint>

namespace engine::audio_detail {
namespace {

// Starts at the last byte, the most significant: bytes 44 AC give 0xAC44, or 44100. There is no
// bounds check here, so callers make sure that at + bytes fits.
uint64_t ReadLittleEndian(std::string_view b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}

std::optional<double> WavSeconds(std::string_view b) {
  uint64_t byteRate = 0;
  std::optional<uint64_t> dataBytes;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    const uint64_t length = ReadLittleEndian(b, at + 4, 4);
    const size_t body = at + 8;
    if (id == "fmt " && length >= 16 && body + 16 <= b.size())
      byteRate = ReadLittleEndian(b, body + 8, 4);
    if (id == "data")
      dataBytes = std::min<uint64_t>(length, b.size() - body);  // a cut-off file plays what it has
    // RIFF pads odd chunks to an even size: a body at 20 with length 5 puts the next header at 26.
    at = body + length + (length & 1);
  }
  if (byteRate == 0 || !dataBytes) return std::nullopt;
  return double(*dataBytes) / double(byteRate);
}

std::optional<double> OggVorbisSeconds(std::string_view b) {
  const size_t header = b.substr(0, 4096).find("\x01vorbis");
  if (header == std::string_view::npos || header + 16 > b.size()) return std::nullopt;
  const uint64_t rate = ReadLittleEndian(b, header + 12, 4);  // after version and channels
  const size_t lastPage = b.rfind("OggS");
  if (rate == 0 || lastPage == std::string_view::npos || lastPage + 14 > b.size())
    return std::nullopt;
  const uint64_t samples = ReadLittleEndian(b, lastPage + 6, 8);
  if (samples == ~uint64_t{0}) return std::nullopt;  // no granule on the last page
  return double(samples) / double(rate);
}

}  // namespace

std::optional<double> ClipSeconds(std::string_view b) {
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") return WavSeconds(b);
  if (b.size() >= 4 && b.substr(0, 4) == "OggS") return OggVorbisSeconds(b);
  return std::nullopt;
}

}  // namespace engine::audio_detail
