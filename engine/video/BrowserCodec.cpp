#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/files/Files.h"
#include "engine/video/VideoCodec.h"

// The web build's codec: the browser's own decoder behind an HTML video element that is
// never shown. Each frame the element has moved on is drawn into a canvas of the video's size
// and its pixels copied into the caller's buffer. A decode-only FFmpeg for wasm would add
// ~1.15 MB (gzipped) to every first visit for a video the page can already decode; the
// element also plays the clip's sound itself, so no sound track is handed back.
namespace engine::video_detail {
namespace {

// clang-format off
EM_JS(int, redslice_video_open, (const char* path, int width, int height), {
  const videos = Module.redsliceVideos || (Module.redsliceVideos = { next: 1 });
  const bytes = FS.readFile(UTF8ToString(path));
  const video = document.createElement("video");
  video.src = URL.createObjectURL(new Blob([bytes], { type: "video/mp4" }));
  video.playsInline = true;
  video.preload = "auto";
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const id = videos.next++;
  videos[id] = { video: video, context: canvas.getContext("2d", { willReadFrequently: true }),
                 width: width, height: height, shown: -1, started: false, failed: "" };
  video.onerror = function () {
    videos[id].failed = "the browser cannot decode it (" + (video.error ? video.error.code : "?") + ")";
  };
  return id;
});

// 0 waiting, 1 new pixels written, 2 ended, 3 failed.
EM_JS(int, redslice_video_advance, (int id, uint8_t* rgba, int pitch), {
  const v = Module.redsliceVideos[id];
  if (v.failed) return 3;
  const video = v.video;
  if (!v.started) {
    v.started = true;
    // Without a gesture yet the page may not play sound: play muted rather than not at all.
    video.play().catch(function () { video.muted = true; return video.play(); })
        .catch(function (e) { v.failed = "the browser will not play it: " + e; });
  }
  if (video.ended) return 2;
  if (video.readyState < 2 || video.currentTime === v.shown) return 0;
  v.shown = video.currentTime;
  v.context.drawImage(video, 0, 0, v.width, v.height);
  const pixels = v.context.getImageData(0, 0, v.width, v.height).data;
  const row = v.width * 4;
  if (pitch === row) {
    HEAPU8.set(pixels, rgba);
  } else {
    for (let y = 0; y < v.height; ++y)
      HEAPU8.set(pixels.subarray(y * row, (y + 1) * row), rgba + y * pitch);
  }
  return 1;
});

EM_JS(char*, redslice_video_error, (int id), {
  return allocateUTF8(Module.redsliceVideos[id].failed);
});

EM_JS(void, redslice_video_close, (int id), {
  const v = Module.redsliceVideos[id];
  v.video.pause();
  URL.revokeObjectURL(v.video.src);
  v.video.removeAttribute("src");
  v.video.load();
  delete Module.redsliceVideos[id];
});
// clang-format on

uint32_t Read32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint64_t Read64(std::string_view b, size_t at) {
  return uint64_t(Read32(b, at)) << 32 | Read32(b, at + 4);
}

// The MP4 boxes directly inside [begin, end); calls `visit(type, payloadBegin, payloadEnd)`.
template <class F>
void Boxes(std::string_view b, size_t begin, size_t end, F&& visit) {
  while (begin + 8 <= end) {
    uint64_t size = Read32(b, begin);
    size_t header = 8;
    if (size == 1 && begin + 16 <= end) {
      size = Read64(b, begin + 8);
      header = 16;
    } else if (size == 0) {
      size = end - begin;
    }
    if (size < header || size > end - begin) return;
    visit(b.substr(begin + 4, 4), begin + header, size_t(begin + size));
    begin += size_t(size);
  }
}

struct Shape {
  int width = 0, height = 0;
  double duration = 0;
};

// The picture size from the first track header with one, the length from the movie header:
// the element only learns them once it has loaded, and the player needs them at once.
std::optional<Shape> ReadShape(std::string_view b) {
  Shape shape;
  Boxes(b, 0, b.size(), [&](std::string_view type, size_t begin, size_t end) {
    if (type != "moov") return;
    Boxes(b, begin, end, [&](std::string_view inner, size_t ib, size_t ie) {
      const bool v1 = ie > ib && b[ib] == 1;
      if (inner == "mvhd" && ie - ib >= (v1 ? 32u : 20u)) {
        const uint32_t scale = Read32(b, ib + (v1 ? 20 : 12));
        const uint64_t length = v1 ? Read64(b, ib + 24) : Read32(b, ib + 16);
        if (scale) shape.duration = double(length) / scale;
      }
      if (inner != "trak" || shape.width) return;
      Boxes(b, ib, ie, [&](std::string_view box, size_t tb, size_t te) {
        const size_t at = tb + ((te > tb && b[tb] == 1) ? 88 : 76);
        if (box != "tkhd" || at + 8 > te) return;
        shape.width = int(Read32(b, at) >> 16);
        shape.height = int(Read32(b, at + 4) >> 16);
      });
    });
  });
  if (shape.width <= 0 || shape.height <= 0) return std::nullopt;
  return shape;
}

class BrowserStream final : public VideoStream {
 public:
  BrowserStream(int id, Shape shape) : id_(id), shape_(shape) {}
  ~BrowserStream() override { redslice_video_close(id_); }

  int Width() const override { return shape_.width; }
  int Height() const override { return shape_.height; }
  double Duration() const override { return shape_.duration; }
  // The canvas's rows are copied one by one, at any pitch.
  int DirectPitch() const override { return shape_.width * 4; }
  // The element keeps its own clock (real time from its first frame); `seconds` bounds the
  // wait, so an element that never gets going (a stalled load) cannot hold the page.
  VideoDecoder::Step AdvanceTo(double seconds, uint8_t* rgba, int pitch, int) override {
    if (seconds > shape_.duration + kGraceSeconds) {
      error_ = "the browser did not play it to its end in time";
      return VideoDecoder::Step::Error;
    }
    switch (redslice_video_advance(id_, rgba, pitch)) {
      case 1:
        return VideoDecoder::Step::Frame;
      case 2:
        return VideoDecoder::Step::End;
      case 3: {
        char* text = redslice_video_error(id_);
        error_ = text;
        free(text);
        return VideoDecoder::Step::Error;
      }
      default:
        return VideoDecoder::Step::Waiting;
    }
  }
  const std::string& Error() const override { return error_; }

 private:
  static constexpr double kGraceSeconds = 3;
  int id_;
  Shape shape_;
  std::string error_;
};

std::unique_ptr<VideoStream> Open(const std::string& file, std::string& error) {
  std::optional<std::string> bytes = Files::ReadAll(file);
  if (!bytes) {
    error = "cannot read " + file;
    return nullptr;
  }
  std::optional<Shape> shape = ReadShape(*bytes);
  if (!shape) {
    error = file + " is no MP4 file with a picture track";
    return nullptr;
  }
  return std::make_unique<BrowserStream>(
      redslice_video_open(file.c_str(), shape->width, shape->height), *shape);
}

// The element plays the sound track itself.
std::string NoSoundTrack(const std::string&, std::string&) {
  return {};
}

}  // namespace

const CodecEntryPoints* LoadCodec(std::string&) {
  static const CodecEntryPoints codec{Open, NoSoundTrack};
  return &codec;
}

}  // namespace engine::video_detail
