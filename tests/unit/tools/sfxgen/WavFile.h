#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A WAV file as the game's mixer would see it, read strictly: every header field is checked
// against the others and against the file size.
struct WavFile {
  std::string problem;  // empty when the file is a well-formed 16-bit PCM WAV
  int channels = 0;
  int sampleRate = 0;
  std::vector<std::vector<std::int16_t>> samples;  // one vector per channel

  double seconds() const;
  static WavFile read(const std::filesystem::path& path);
};
