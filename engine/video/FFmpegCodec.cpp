// The FFmpeg side of VideoDecoder, built as the module libredslice_video.so (see VideoCodec.h).
#include "engine/video/VideoCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine::video_detail {
namespace {

using Step = VideoDecoder::Step;

constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;
// A sound track longer than this is refused rather than held in memory whole.
constexpr double kMaxSoundSeconds = 120;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Several of FFmpeg's free calls take the pointer's address and null it. Here that clears only the
// deleter's own parameter; unique_ptr drops its copy itself.
struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResampleFreer {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// Decoding threads of a picture stream. FFmpeg's automatic count is one per core, and frame
// threading gives each thread frames of its own (a 1080 x 1920 frame is 3 MB): the intro's
// frames decode in a few milliseconds each on the frame loop's own thread, well inside a
// frame at 15 fps, so one thread keeps the decoder to its reference frames (~29 MB instead of
// ~39 MB with two threads and more with one per core).
constexpr int kPictureThreads = 1;

// Whether the container told all a decoder needs to start on the stream.
bool Described(const AVCodecParameters& p) {
  if (p.codec_type == AVMEDIA_TYPE_VIDEO) return p.width > 0 && p.height > 0;
  return p.sample_rate > 0 && p.ch_layout.nb_channels > 0;
}

// Opens the file and the decoder of its best stream of `type`; false with `error` set.
bool OpenStream(const std::string& file, AVMediaType type, Format& format, Codec& codec,
                int& stream, std::string& error) {
  AVFormatContext* raw = nullptr;
  if (int rc = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); rc < 0) {
    error = "cannot open " + file + ": " + AvError(rc);
    return false;
  }
  format.reset(raw);
  // A container that describes its streams (MP4 does) needs no probing. Probing decodes the
  // first frames with a decoder of its own, whose frames stay until the file is closed: at
  // 1080 x 1920 that is 4 MB more for as long as the video plays.
  const AVCodec* decoder = nullptr;
  stream = av_find_best_stream(raw, type, -1, -1, &decoder, 0);
  if (stream < 0 || !Described(*raw->streams[stream]->codecpar)) {
    if (int rc = avformat_find_stream_info(raw, nullptr); rc < 0) {
      error = "no stream information in " + file + ": " + AvError(rc);
      return false;
    }
    stream = av_find_best_stream(raw, type, -1, -1, &decoder, 0);
  }
  if (stream < 0 || !decoder) {
    error = stream == AVERROR_STREAM_NOT_FOUND ? "" : "no decoder for " + file;
    return false;
  }
  codec.reset(avcodec_alloc_context3(decoder));
  if (codec) codec->thread_count = type == AVMEDIA_TYPE_VIDEO ? kPictureThreads : 1;
  if (!codec || avcodec_parameters_to_context(codec.get(), raw->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    error = "cannot start the decoder of " + file;
    return false;
  }
  return true;
}

// Appends the lowest byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
void PutLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Writes a 44-byte header and then the samples as they lie in memory; with no samples the header
// stands alone.
std::string WavFile(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::string wav = "RIFF";
  // The RIFF size leaves out the 8 bytes before it ends: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data chunk's header make 36. One second of stereo is 176400 bytes, which gives 176436.
  PutLE(wav, 36 + dataBytes, 4);
  wav += "WAVEfmt ";
  PutLE(wav, 16, 4);
  PutLE(wav, 1, 2);  // PCM
  PutLE(wav, kSoundChannels, 2);
  PutLE(wav, kSoundRate, 4);
  PutLE(wav, kSoundRate * kSoundChannels * 2, 4);
  PutLE(wav, kSoundChannels * 2, 2);
  PutLE(wav, 16, 2);
  wav += "data";
  PutLE(wav, dataBytes, 4);
  wav.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
  return wav;
}

class FFmpegStream : public VideoStream {
 public:
  static std::unique_ptr<VideoStream> Open(const std::string& file, std::string& error);
  int Width() const override { return codec->width; }
  int Height() const override { return codec->height; }
  double Duration() const override {
    const int64_t d = format->duration;
    if (d != AV_NOPTS_VALUE && d > 0) return double(d) / AV_TIME_BASE;
    // Not probed, the container's length is the stream's own.
    const int64_t s = format->streams[stream]->duration;
    return s == AV_NOPTS_VALUE || s <= 0 ? 0 : double(s) * timeBase;
  }
  // swscale's vector code writes whole blocks past the end of a row whose width is no
  // multiple of its block (1080 is not): rows this far apart (and a spare one after the last)
  // take that overrun in their padding.
  int DirectPitch() const override { return FFALIGN(codec->width * 4, 64) + 64; }
  Step AdvanceTo(double seconds, uint8_t* rgba, int pitch, int maxFrames) override;
  const std::string& Error() const override { return error; }

 private:
  Format format;
  Codec codec;
  int stream = -1;
  double timeBase = 0;
  double frameDuration = 1.0 / 30;  // from the stream's frame rate when it tells
  Frame frame{av_frame_alloc()};
  Frame shown{av_frame_alloc()};  // the last decoded frame, not yet converted
  Packet packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, ScaleFreer> scale;
  std::vector<uint8_t> scratch;  // converted pixels, for a caller whose rows are not padded
  double nextTime = 0;           // presentation time of the next frame to decode
  bool flushed = false;
  bool ended = false;
  std::string error;

  // The next decoded frame into `frame`: 0, AVERROR_EOF at the end, or an error code.
  int Receive() {
    // The decoder is asked first and fed only when it answers EAGAIN, since one packet may yield
    // no frame or several. Packets of other streams are read and dropped on the way.
    for (;;) {
      int rc = avcodec_receive_frame(codec.get(), frame.get());
      if (rc != AVERROR(EAGAIN)) return rc;
      if (flushed) return AVERROR_EOF;
      rc = av_read_frame(format.get(), packet.get());
      // The end of the file and a read error both land here. Frames the decoder still holds come
      // out before AVERROR_EOF is returned.
      if (rc < 0) {
        avcodec_send_packet(codec.get(), nullptr);  // drain what the decoder holds
        flushed = true;
        continue;
      }
      if (packet->stream_index == stream) rc = avcodec_send_packet(codec.get(), packet.get());
      av_packet_unref(packet.get());
      if (rc < 0 && rc != AVERROR(EAGAIN)) return rc;
    }
  }

  double TimeOf(const AVFrame& f) const {
    // A frame without a timestamp counts as shown when it was expected, so time still moves on by
    // one frameDuration. With a time base of 1/90000, a timestamp of 180000 is 2 seconds.
    const int64_t pts = f.best_effort_timestamp;
    return pts == AV_NOPTS_VALUE ? nextTime : double(pts) * timeBase;
  }

  bool Convert(uint8_t* rgba, int pitch) {
    scale.reset(sws_getCachedContext(
        scale.release(), shown->width, shown->height, static_cast<AVPixelFormat>(shown->format),
        codec->width, codec->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale) {
      error = "cannot convert the frame's pixels";
      return false;
    }
    if (pitch >= DirectPitch()) return Scale(rgba, pitch), true;
    const int row = codec->width * 4, padded = DirectPitch();
    scratch.resize(size_t(padded) * (codec->height + 1));
    Scale(scratch.data(), padded);
    for (int y = 0; y < codec->height; ++y)
      std::memcpy(rgba + size_t(y) * pitch, scratch.data() + size_t(y) * padded, size_t(row));
    return true;
  }

  void Scale(uint8_t* rgba, int pitch) {
    uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    sws_scale(scale.get(), shown->data, shown->linesize, 0, shown->height, planes, pitches);
  }
};

std::unique_ptr<VideoStream> FFmpegStream::Open(const std::string& file, std::string& error) {
  auto s = std::make_unique<FFmpegStream>();
  if (!OpenStream(file, AVMEDIA_TYPE_VIDEO, s->format, s->codec, s->stream, error)) {
    if (error.empty()) error = "no picture stream in " + file;
    return nullptr;
  }
  if (s->codec->width <= 0 || s->codec->height <= 0) {
    error = "the picture stream of " + file + " has no size";
    return nullptr;
  }
  AVStream* video = s->format->streams[s->stream];
  s->timeBase = av_q2d(video->time_base);
  const AVRational rate = av_guess_frame_rate(s->format.get(), video, nullptr);
  // 30000/1001 frames a second becomes 1001/30000, about 0.0334 s a frame. An unknown rate keeps
  // the default.
  if (rate.num > 0 && rate.den > 0) s->frameDuration = av_q2d(av_inv_q(rate));
  return s;
}

// Decodes forward while the next frame is due, up to `maxFrames`. At 30 frames a second with the
// clock at 0.5 and nextTime at 0.1, four frames are decoded (0.1 to 0.2), the last is written out,
// and nextTime becomes about 0.233; the next call carries on from there.
Step FFmpegStream::AdvanceTo(double seconds, uint8_t* rgba, int pitch, int maxFrames) {
  FFmpegStream& s = *this;
  if (s.ended) return Step::End;
  if (!s.error.empty()) return Step::Error;
  bool got = false;
  // A clock stepping at the video's own rate lands on frame times only up to rounding.
  constexpr double kSlack = 0.001;
  for (int n = 0; n < maxFrames && s.nextTime <= seconds + kSlack; ++n) {
    const int rc = s.Receive();
    if (rc == AVERROR_EOF) {
      // When this call already decoded a frame, that frame is still delivered; a later call that
      // finds nothing more reports End.
      s.ended = !got;
      break;
    }
    if (rc < 0) {
      s.error = "decoding failed: " + AvError(rc);
      return Step::Error;
    }
    // Only the last frame due is converted: the ones before it would never be seen.
    av_frame_unref(s.shown.get());
    // The move overwrites `shown` without releasing what it held, hence the unref before it, and
    // leaves `frame` blank for the next Receive.
    av_frame_move_ref(s.shown.get(), s.frame.get());
    s.nextTime = s.TimeOf(*s.shown) + s.frameDuration;
    got = true;
  }
  if (!got) return s.ended ? Step::End : Step::Waiting;
  if (s.shown->width != Width() || s.shown->height != Height()) {
    s.error = "the frame size changed inside the stream";
    return Step::Error;
  }
  return s.Convert(rgba, pitch) ? Step::Frame : Step::Error;
}

std::string DecodeSoundTrack(const std::string& file, std::string& error) {
  Format format;
  Codec codec;
  int stream = -1;
  if (!OpenStream(file, AVMEDIA_TYPE_AUDIO, format, codec, stream, error)) return "";
  AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* raw = nullptr;
  if (swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, kSoundRate, &codec->ch_layout,
                          codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(raw) < 0) {
    swr_free(&raw);
    error = "cannot convert the sound of " + file;
    return "";
  }
  std::unique_ptr<SwrContext, ResampleFreer> resample(raw);
  Packet packet{av_packet_alloc()};
  Frame frame{av_frame_alloc()};
  std::vector<int16_t> samples;
  // 120 * 44100 * 2 = 10584000 samples, both channels counted. Reaching the cap stops the reading,
  // and a track of exactly that length is refused too.
  const size_t cap = size_t(kMaxSoundSeconds * kSoundRate * kSoundChannels);
  auto drain = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      // An upper bound per channel, so the vector grows by it first and is then cut to what was
      // made; a failed conversion adds nothing. `dest` is taken after the growth because resize
      // may move the data.
      const int room = swr_get_out_samples(resample.get(), frame->nb_samples);
      const size_t at = samples.size();
      samples.resize(at + size_t(room) * kSoundChannels);
      uint8_t* dest = reinterpret_cast<uint8_t*>(samples.data() + at);
      const int made =
          swr_convert(resample.get(), &dest, room,
                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      samples.resize(at + size_t(std::max(made, 0)) * kSoundChannels);
    }
  };
  while (av_read_frame(format.get(), packet.get()) >= 0 && samples.size() < cap) {
    if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());
    av_packet_unref(packet.get());
    drain();
  }
  avcodec_send_packet(codec.get(), nullptr);
  drain();
  if (samples.size() >= cap) {
    error = "the sound track of " + file + " is too long";
    return "";
  }
  return WavFile(samples);
}

}  // namespace
}  // namespace engine::video_detail

// C linkage keeps the name unmangled and default visibility exports it, so dlsym can find it by
// kCodecEntrySymbol. The table is static, so the pointer holds as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const engine::video_detail::CodecEntryPoints*
redslice_video_codec() {
  static const engine::video_detail::CodecEntryPoints entry{
      &engine::video_detail::FFmpegStream::Open, &engine::video_detail::DecodeSoundTrack};
  return &entry;
}
