#pragma once
// Writes an MP4 file with one picture stream (H.264 when the library has an encoder for it,
// else MPEG-4 part 2) and one AAC sound stream, from RGBA frames and float stereo samples.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Encoder {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr long kDefaultBitRate = 6'000'000;

  // Null with the reason in `error`.
  static std::unique_ptr<Encoder> Open(const std::string& path, int width, int height, int fps,
                                       long bitRate, std::string& error);
  ~Encoder();

  // One frame, `pitch` bytes a row of RGBA pixels.
  bool AddFrame(const uint8_t* rgba, int pitch, std::string& error);
  // The whole sound track, interleaved stereo in [-1, 1]; then the file is finished.
  bool Finish(const std::vector<float>& stereo, std::string& error);

  struct State;

 private:
  explicit Encoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
