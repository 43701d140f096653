/*
 * Loads the FFmpeg module on first use and forwards each decoder call to it. Open and
 * DecodeSoundTrack both go through Codec for the module's function table; Open wraps the stream it
 * gets, and the remaining methods pass straight through to that stream. The outcome of loading,
 * good or bad, is settled once per run.
 */
#include "engine/video/VideoDecoder.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/video/VideoCodec.h"

namespace engine {
namespace {

using video_detail::CodecEntryPoints;

// Installed beside the executable's prefix (<prefix>/lib/redslice/), else where this build
// made it.
std::vector<std::string> ModuleCandidates() {
  // An executable in /opt/app/bin gives /opt/app/lib/redslice/ once the path is normalized.
  const std::filesystem::path installed = std::filesystem::path(Files::ExecutableFolder()) /
                                          "../lib/redslice" / REDSLICE_VIDEO_MODULE_NAME;
  return {installed.lexically_normal().string(), REDSLICE_VIDEO_MODULE_BUILT};
}

// Loaded once, on first use, and kept to the end of the run (FFmpeg's libraries are not made
// to be unloaded); null with `error` set when no module loads.
const CodecEntryPoints* Codec(std::string& error) {
  // Declared before `codec` because the initializer below writes to it. It keeps the reason, so
  // later calls report the same failure without trying again.
  static std::string failure;
  static const CodecEntryPoints* codec = []() -> const CodecEntryPoints* {
    for (const std::string& file : ModuleCandidates()) {
      std::error_code ec;
      if (!std::filesystem::exists(file, ec)) continue;
      // RTLD_NOW makes missing symbols fail here rather than in the middle of playback. RTLD_LOCAL
      // keeps the module's symbols from resolving those of libraries loaded later.
      void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      auto entry = module ? reinterpret_cast<video_detail::CodecEntry>(
                                dlsym(module, video_detail::kCodecEntrySymbol))
                          : nullptr;
      if (entry) return entry();
      // A module that exists but does not load ends the search; the next candidate is tried only
      // when a file is absent.
      failure = "cannot load the video module " + file + ": " + dlerror();
      return nullptr;
    }
    failure = std::string("no video module ") + REDSLICE_VIDEO_MODULE_NAME + " is installed";
    return nullptr;
  }();
  if (!codec) error = failure;
  return codec;
}

}  // namespace

VideoDecoder::VideoDecoder(std::unique_ptr<video_detail::VideoStream> stream)
    : stream_(std::move(stream)) {}
// Defined here because VideoStream is only forward-declared in the header, and unique_ptr needs
// the complete type to delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& file, std::string& error) {
  const CodecEntryPoints* codec = Codec(error);
  if (!codec) return nullptr;
  auto stream = codec->open(file, error);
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
const std::string& VideoDecoder::Error() const {
  return stream_->Error();
}

VideoDecoder::Step VideoDecoder::AdvanceTo(double seconds, uint8_t* rgba, int pitch,
                                           int maxFrames) {
  return stream_->AdvanceTo(seconds, rgba, pitch, maxFrames);
}

std::string VideoDecoder::DecodeSoundTrack(const std::string& file, std::string& error) {
  const CodecEntryPoints* codec = Codec(error);
  return codec ? codec->decodeSoundTrack(file, error) : std::string();
}

}  // namespace engine
