/*
 * Turns float channels into the bytes of a WAV file in memory, then puts them on disk in one go.
 * encode lays out a 44-byte header followed by interleaved samples, and writeWav sends that string
 * to a side file which it renames over the target once the flush has succeeded.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sfxgen {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kBitsPerSample = 16;

// RIFF is little-endian whatever the machine.
void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// The first channel sets the frame count, so the others must be at least as long. No channels
// gives a bare header.
std::string encode(const Channels& channels) {
  const auto channelCount = static_cast<std::uint32_t>(channels.size());
  const std::size_t frames = channels.empty() ? 0 : channels.front().size();
  // Bytes of one frame over all channels: 2 * 16 / 8 = 4 for stereo.
  const std::uint32_t blockAlign = channelCount * kBitsPerSample / 8;
  const auto dataBytes = static_cast<std::uint32_t>(frames * blockAlign);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
  putLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLe(out, 16, 4);
  putLe(out, kPcm, 2);
  putLe(out, channelCount, 2);
  putLe(out, kSampleRate, 4);
  putLe(out, kSampleRate * blockAlign, 4);
  putLe(out, blockAlign, 2);
  putLe(out, kBitsPerSample, 2);
  out += "data";
  putLe(out, dataBytes, 4);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (const Signal& channel : channels) {
      const float clamped = std::clamp(channel[frame], -1.0f, 1.0f);
      // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
      const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
      putLe(out, static_cast<std::uint16_t>(value), 2);
    }
  }
  return out;
}

}  // namespace

void writeWav(const std::filesystem::path& path, const Channels& channels) {
  const std::string bytes = encode(channels);
  std::filesystem::path partial = path;
  partial += ".part";
  std::error_code error;
  bool written = false;
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here makes a full disk show up before the rename.
    written = static_cast<bool>(file.flush());
  }
  if (written) std::filesystem::rename(partial, path, error);
  if (!written || error) {
    // Taking the error code keeps a failed clean-up from throwing in place of the message below.
    std::filesystem::remove(partial, error);
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace sfxgen
