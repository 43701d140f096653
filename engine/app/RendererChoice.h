#pragma once
// Which renderer a desktop window draws with. A real GPU gets SDL's accelerated renderer. A
// GL that rasterises on the processor (Mesa's llvmpipe, softpipe, swrast) costs more than the
// game's own raster: it maps a compiler and a driver with dozens of threads, and every frame
// is uploaded to it and read back. There the game's own raster fills the window's surface and
// SDL presents it as one copy (XShm under X11), with no GL library loaded at all.
// Telling the two apart needs a GL context, so the probe runs once: its finding is remembered
// in a small file beside the window's place, and later starts skip it. The same file (or the
// launcher) forces either path.
#include <optional>
#include <string>
#include <string_view>

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

enum class RendererKind { Auto, Accelerated, Software };

// What SDL's accelerated renderer turned out to be.
struct GlProbe {
  bool software = false;  // it draws on the processor
  std::string renderer;   // GL_RENDERER, or SDL's renderer name when it is not a GL one
};

struct RendererChoice {
  std::string renderer;  // "accelerated" or "software"
  std::string found;     // the GL renderer the probe saw (for people reading the file)

  static const json::FieldList<RendererChoice>& Fields();

  // Null when nothing usable is remembered (a missing file is quiet, nonsense warns).
  static std::optional<RendererKind> Load(const std::string& path);
  static bool Save(const std::string& path, RendererKind kind, std::string_view found);
  // Whether a GL renderer's name (GL_RENDERER) is a rasteriser running on the processor.
  static bool SoftwareGl(std::string_view glRenderer);
  // Opens SDL's accelerated renderer in a child process (before this one starts its video
  // system: a GL stack, once loaded, stays mapped with its threads to the end of the run) and
  // says what it is; null when the child cannot tell (no display, no accelerated renderer,
  // no answer within seconds).
  static std::optional<GlProbe> ProbeGl();
  // "auto", "accelerated" or "software"; null otherwise.
  static std::optional<RendererKind> Parse(std::string_view name);
};

}  // namespace engine
