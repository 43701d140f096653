/*
 * Reads a 16-bit PCM WAV into one sample list per channel. The reader checks the RIFF header, then
 * walks the chunks; the format chunk must come before the data chunk, because its channel count
 * and block size are needed to split the samples. The first problem found ends the reading and
 * returns an otherwise empty result carrying only its message.
 */
#include "WavFile.h"

#include <fstream>
#include <iterator>
#include <string_view>

namespace {

// Little-endian: starts at the highest byte and shifts down to the lowest, so 44 AC 00 00 gives
// 0xAC44 = 44100. Callers must make sure the bytes exist.
std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

WavFile failed(std::string problem) {
  WavFile wav;
  wav.problem = std::move(problem);
  return wav;
}

}  // namespace

double WavFile::seconds() const {
  // A failed read has no samples and lasts 0 seconds.
  if (samples.empty() || sampleRate == 0) return 0.0;
  return static_cast<double>(samples.front().size()) / sampleRate;
}

WavFile WavFile::read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return failed("cannot open");
  const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string_view bytes(data);
  // 44 bytes is the smallest plain file: 12 for the RIFF header, 24 for the format chunk and 8 for
  // the data header.
  if (bytes.size() < 44 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return failed("not a RIFF/WAVE file");
  }
  // The stored size leaves out the first eight bytes.
  if (le(bytes, 4, 4) != bytes.size() - 8) return failed("RIFF size does not match the file");
  WavFile wav;
  int blockAlign = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = le(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return failed("chunk runs past the end");
    if (id == "fmt ") {
      if (size < 16 || le(bytes, body, 2) != 1) return failed("not PCM");
      wav.channels = static_cast<int>(le(bytes, body + 2, 2));
      wav.sampleRate = static_cast<int>(le(bytes, body + 4, 4));
      blockAlign = static_cast<int>(le(bytes, body + 12, 2));
      if (le(bytes, body + 14, 2) != 16) return failed("not 16-bit");
      if (wav.channels < 1 || blockAlign != wav.channels * 2) return failed("bad block align");
      // Mono at 44100 must say 88200 bytes per second, stereo 176400.
      if (le(bytes, body + 8, 4) != static_cast<std::uint32_t>(wav.sampleRate * blockAlign)) {
        return failed("bad byte rate");
      }
    } else if (id == "data") {
      if (blockAlign == 0) return failed("data before fmt");
      if (size % static_cast<std::size_t>(blockAlign) != 0) return failed("partial frame");
      wav.samples.assign(static_cast<std::size_t>(wav.channels), {});
      for (std::size_t i = 0; i < size / 2; ++i) {
        const auto sample = static_cast<std::int16_t>(le(bytes, body + 2 * i, 2));
        // Samples are interleaved: in stereo, even indexes go to channel 0 and odd ones to channel
        // 1.
        wav.samples[i % static_cast<std::size_t>(wav.channels)].push_back(sample);
      }
    }
    // Chunks are padded to an even length, so a body of 5 bytes advances by 8 + 6.
    at = body + size + (size & 1);
  }
  if (wav.samples.empty()) return failed("no data chunk");
  return wav;
}
