/*
 * Turns RGBA pictures and one block of float stereo samples into an MP4 through libavcodec,
 * libavformat and libswscale. Open builds the muxer, both encoders and the reusable frame, packet
 * and colour converter inside a State, and hands that to the Encoder once the file header is
 * written. AddFrame then converts and encodes one picture at a time, and Finish drains the
 * pictures, encodes the sound and writes the trailer, so it must come last and only once. Both
 * paths go through State::Send, which moves packets from an encoder to the file.
 */
#include "tools/introvid/Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Null when the library has neither encoder; Open checks for that.
const AVCodec* PictureEncoder() {
  if (const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264)) return h264;
  return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

}  // namespace

struct Encoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  int64_t nextPts = 0;

  // Also runs when Open gives up halfway, so members may still be null. The output is closed
  // before the format context that holds its handle is freed.
  ~State() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
    avformat_free_context(format);
  }

  // Sends `f` (null: flush) and writes every packet the encoder gives back.
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* f, std::string& error) {
    int rc = avcodec_send_frame(codec, f);
    if (rc < 0) {
      error = "encoding failed: " + AvError(rc);
      return false;
    }
    // One frame may yield no packet or several, so this reads until the encoder wants more input
    // (EAGAIN) or, after a flush, has ended (EOF). Any other code makes Send return false.
    while ((rc = avcodec_receive_packet(codec, packet)) == 0) {
      // The encoder counts in its own time base, but the muxer may have chosen another for the
      // stream when the header was written. With 1/15 against 1/15360, timestamp 3 becomes 3072.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if ((rc = av_interleaved_write_frame(format, packet)) < 0) {
        error = "cannot write the file: " + AvError(rc);
        return false;
      }
    }
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
  }
};

Encoder::Encoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to delete it.
Encoder::~Encoder() = default;

std::unique_ptr<Encoder> Encoder::Open(const std::string& path, int width, int height, int fps,
                                       long bitRate, std::string& error) {
  auto s = std::make_unique<State>();
  if (avformat_alloc_output_context2(&s->format, nullptr, "mp4", path.c_str()) < 0) {
    error = "no MP4 muxer";
    return nullptr;
  }
  const AVCodec* picture = PictureEncoder();
  const AVCodec* sound = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!picture || !sound) {
    error = "no H.264/MPEG-4 or AAC encoder in this libavcodec";
    return nullptr;
  }
  s->video = avcodec_alloc_context3(picture);
  s->video->width = width;
  s->video->height = height;
  s->video->time_base = {1, fps};
  s->video->framerate = {fps, 1};
  s->video->gop_size = fps;
  s->video->pix_fmt = AV_PIX_FMT_YUV420P;
  s->video->bit_rate = bitRate;
  // One reference frame and no B-frames: a player's decoder then holds two or three frames
  // (3 MB each at this size) instead of the eight or nine the preset's defaults make it keep.
  s->video->max_b_frames = 0;
  s->video->refs = 1;
  if (picture->id == AV_CODEC_ID_H264) av_opt_set(s->video->priv_data, "preset", "fast", 0);
  s->audio = avcodec_alloc_context3(sound);
  s->audio->sample_rate = kSampleRate;
  s->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  s->audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  s->audio->bit_rate = 128'000;
  s->audio->time_base = {1, kSampleRate};
  // MP4 keeps codec setup data in the file header rather than in the stream, and the encoders must
  // know this before they are opened.
  for (AVCodecContext* c : {s->video, s->audio})
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(s->video, picture, nullptr) < 0 ||
      avcodec_open2(s->audio, sound, nullptr) < 0) {
    error = "cannot start the encoders";
    return nullptr;
  }
  s->videoStream = avformat_new_stream(s->format, nullptr);
  s->audioStream = avformat_new_stream(s->format, nullptr);
  // Copied after avcodec_open2, which fills in the setup data the header needs.
  avcodec_parameters_from_context(s->videoStream->codecpar, s->video);
  avcodec_parameters_from_context(s->audioStream->codecpar, s->audio);
  s->videoStream->time_base = s->video->time_base;
  s->audioStream->time_base = s->audio->time_base;
  if (int rc = avio_open(&s->format->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) {
    error = "cannot create " + path + ": " + AvError(rc);
    return nullptr;
  }
  if (int rc = avformat_write_header(s->format, nullptr); rc < 0) {
    error = "cannot write the header: " + AvError(rc);
    return nullptr;
  }
  s->frame = av_frame_alloc();
  s->frame->format = AV_PIX_FMT_YUV420P;
  s->frame->width = width;
  s->frame->height = height;
  av_frame_get_buffer(s->frame, 0);
  s->packet = av_packet_alloc();
  s->scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                            SWS_BICUBIC, nullptr, nullptr, nullptr);
  return std::unique_ptr<Encoder>(new Encoder(std::move(s)));
}

bool Encoder::AddFrame(const uint8_t* rgba, int pitch, std::string& error) {
  State& s = *state_;
  // The encoder may still hold a reference to the previous picture's buffer; this gives the frame
  // its own before it is overwritten.
  av_frame_make_writable(s.frame);
  const uint8_t* planes[1] = {rgba};
  sws_scale(s.scale, planes, &pitch, 0, s.video->height, s.frame->data, s.frame->linesize);
  // Counted in frames of 1/fps second: at 15 fps, frame 30 is shown at 2 s.
  s.frame->pts = s.nextPts++;
  return s.Send(s.video, s.videoStream, s.frame, error);
}

bool Encoder::Finish(const std::vector<float>& stereo, std::string& error) {
  State& s = *state_;
  if (!s.Send(s.video, s.videoStream, nullptr, error)) return false;
  AVFrame* f = av_frame_alloc();
  const int size = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
  const int64_t total = int64_t(stereo.size() / 2);
  bool ok = true;
  for (int64_t at = 0; ok && at < total; at += size) {
    // The last block may be short: 220500 samples in blocks of 1024 leave 340 for the 216th.
    f->nb_samples = int(std::min<int64_t>(size, total - at));
    f->format = AV_SAMPLE_FMT_FLTP;
    f->sample_rate = kSampleRate;
    av_channel_layout_copy(&f->ch_layout, &s.audio->ch_layout);
    av_frame_get_buffer(f, 0);
    // Splits the interleaved input into one plane per channel: with `at` 1024, the first right
    // sample is stereo[2049].
    for (int i = 0; i < f->nb_samples; ++i)
      for (int c = 0; c < 2; ++c)
        reinterpret_cast<float*>(f->data[c])[i] = stereo[size_t(at + i) * 2 + c];
    f->pts = at;
    ok = s.Send(s.audio, s.audioStream, f, error);
    // Drops the buffer and resets the fields, which is why each round sets them again.
    av_frame_unref(f);
  }
  av_frame_free(&f);
  if (!ok || !s.Send(s.audio, s.audioStream, nullptr, error)) return false;
  if (int rc = av_write_trailer(s.format); rc < 0) {
    error = "cannot finish the file: " + AvError(rc);
    return false;
  }
  return true;
}
