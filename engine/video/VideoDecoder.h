#pragma once
// One video file opened with FFmpeg: its picture stream decoded frame by frame into RGBA
// pixels, and its sound track decoded whole into a WAV file in memory. Internal to
// engine/video (VideoPlayer drives it); kept apart so benchmarks and tests can time it.
// FFmpeg is loaded with the first file opened (VideoCodec.h); a run without video never loads
// it.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
namespace video_detail {
class VideoStream;
}

class VideoDecoder {
 public:
  enum class Step { Frame, Waiting, End, Error };

  // Null with the reason in `error` when the file cannot be opened or has no picture stream
  // that can be decoded (or FFmpeg's module does not load).
  static std::unique_ptr<VideoDecoder> Open(const std::string& file, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int Width() const;
  int Height() const;
  // Seconds, from the container (0 when it does not say).
  double Duration() const;
  // The row pitch at which AdvanceTo converts straight into `rgba`, given one spare row after
  // the last; with a smaller pitch it converts into a picture of its own first (a frame's
  // worth of memory more) and copies the rows over.
  int DirectPitch() const;

  // Decodes the frames shown up to `seconds` (at most `maxFrames` of them, so a late call
  // catches up over several frames instead of stalling one) and writes the last one into
  // `rgba` (Width() × Height(), `pitch` bytes a row). Frame: new pixels were written;
  // Waiting: the next frame is not due yet; End: no frames are left; Error: decoding failed
  // (`Error()` tells why).
  Step AdvanceTo(double seconds, uint8_t* rgba, int pitch, int maxFrames = 4);
  const std::string& Error() const;

  // The whole sound track as a 16-bit stereo WAV file (44.1 kHz); "" when the file has none
  // or it cannot be decoded (then `error` says why; no sound track is not an error).
  static std::string DecodeSoundTrack(const std::string& file, std::string& error);

 private:
  explicit VideoDecoder(std::unique_ptr<video_detail::VideoStream> stream);
  std::unique_ptr<video_detail::VideoStream> stream_;
};

}  // namespace engine
