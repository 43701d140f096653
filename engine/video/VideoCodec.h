#pragma once
// Internal to engine/video: the seam between VideoDecoder and the FFmpeg code, which lives in
// a module of its own (libredslice_video.so) loaded on the first video opened. FFmpeg and the
// hundred-odd codec libraries it pulls in then cost a run that shows no video nothing: not the
// ~30 ms the dynamic loader spends on them at start, nor the ~10 MB of their pages.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/VideoDecoder.h"

namespace engine::video_detail {

// One opened file, as VideoDecoder describes its calls.
class VideoStream {
 public:
  virtual ~VideoStream() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual double Duration() const = 0;
  virtual int DirectPitch() const = 0;
  virtual VideoDecoder::Step AdvanceTo(double seconds, uint8_t* rgba, int pitch, int maxFrames) = 0;
  virtual const std::string& Error() const = 0;
};

struct CodecEntryPoints {
  std::unique_ptr<VideoStream> (*open)(const std::string& file, std::string& error);
  std::string (*decodeSoundTrack)(const std::string& file, std::string& error);
};

// The codec, made ready on first use and kept to the end of the run; null with `error` set
// when there is none. The desktop loads the FFmpeg module (CodecModule.cpp); the web build
// decodes with the browser's own video element (BrowserCodec.cpp).
const CodecEntryPoints* LoadCodec(std::string& error);

// The module's one exported symbol.
inline constexpr const char* kCodecEntrySymbol = "redslice_video_codec";
using CodecEntry = const CodecEntryPoints* (*)();

}  // namespace engine::video_detail
