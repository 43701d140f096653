/*
 * Forwards the decoder's public calls to a stream object made by the loaded codec, so callers need
 * no FFmpeg headers. The two static functions fetch the codec's entry points through LoadCodec;
 * the other calls go to the stream that Open obtained.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/video/VideoCodec.h"

namespace engine {

VideoDecoder::VideoDecoder(std::unique_ptr<video_detail::VideoStream> stream)
    : stream_(std::move(stream)) {}
// Defined here because the header only forward-declares VideoStream, and unique_ptr needs the
// complete type to delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& file, std::string& error) {
  const video_detail::CodecEntryPoints* codec = video_detail::LoadCodec(error);
  if (!codec) return nullptr;
  auto stream = codec->open(file, error);
  // A null stream stops here, so the forwarding methods below use stream_ unchecked.
  if (!stream) return nullptr;
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(stream)));
}

int VideoDecoder::Width() const {
  return stream_->Width();
}
int VideoDecoder::Height() const {
  return stream_->Height();
}
double VideoDecoder::Duration() const {
  return stream_->Duration();
}
int VideoDecoder::DirectPitch() const {
  return stream_->DirectPitch();
}
const std::string& VideoDecoder::Error() const {
  return stream_->Error();
}

VideoDecoder::Step VideoDecoder::AdvanceTo(double seconds, uint8_t* rgba, int pitch,
                                           int maxFrames) {
  return stream_->AdvanceTo(seconds, rgba, pitch, maxFrames);
}

std::string VideoDecoder::DecodeSoundTrack(const std::string& file, std::string& error) {
  const video_detail::CodecEntryPoints* codec = video_detail::LoadCodec(error);
  return codec ? codec->decodeSoundTrack(file, error) : std::string();
}

}  // namespace engine
