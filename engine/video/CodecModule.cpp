#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "engine/files/Files.h"
#include "engine/video/VideoCodec.h"

// The desktop's codec: FFmpeg in a module of its own, loaded with the first video opened.
namespace engine::video_detail {
namespace {

// Installed beside the executable's prefix (<prefix>/lib/redslice/), else where this build
// made it.
std::vector<std::string> ModuleCandidates() {
  const std::filesystem::path installed = std::filesystem::path(Files::ExecutableFolder()) /
                                          "../lib/redslice" / REDSLICE_VIDEO_MODULE_NAME;
  return {installed.lexically_normal().string(), REDSLICE_VIDEO_MODULE_BUILT};
}

}  // namespace

// Loaded once, on first use, and kept to the end of the run (FFmpeg's libraries are not made
// to be unloaded); null with `error` set when no module loads.
const CodecEntryPoints* LoadCodec(std::string& error) {
  static std::string failure;
  static const CodecEntryPoints* codec = []() -> const CodecEntryPoints* {
    for (const std::string& file : ModuleCandidates()) {
      std::error_code ec;
      if (!std::filesystem::exists(file, ec)) continue;
      void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      auto entry =
          module ? reinterpret_cast<CodecEntry>(dlsym(module, kCodecEntrySymbol)) : nullptr;
      if (entry) return entry();
      failure = "cannot load the video module " + file + ": " + dlerror();
      return nullptr;
    }
    failure = std::string("no video module ") + REDSLICE_VIDEO_MODULE_NAME + " is installed";
    return nullptr;
  }();
  if (!codec) error = failure;
  return codec;
}

}  // namespace engine::video_detail
