/*
 * Finds out whether accelerated drawing really runs on a GPU, and reads and writes the JSON record
 * of the answer. ProbeGl forks a child, which creates a renderer through ProbeHere and sends a
 * short text back over a pipe for the parent to turn into a GlProbe. SoftwareGl judges the GL name
 * inside the child, so the parent only reads the verdict. Load accepts, through Parse and in any
 * letter case, just the two words Save can write.
 */
#include "engine/app/RendererChoice.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>

#include "engine/files/Files.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// GL_RENDERER of the renderer's context ("" when it is not a GL renderer).
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A prefix match, so "opengles2" counts as GL as well as "opengl".
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).find("opengl") != 0)
    return "";
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time through the context the renderer has made, so nothing here links against
  // GL.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// The child's side: "software" or "gpu", a line break and the renderer's name.
std::string ProbeHere() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return "";
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "";
  std::string gl = GlRendererName(renderer);
  const bool software = (info.flags & SDL_RENDERER_SOFTWARE) || RendererChoice::SoftwareGl(gl);
  return std::string(software ? "software" : "gpu") + "\n" + (gl.empty() ? info.name : gl);
}

// How long the child may take: a GL driver's start is well under a second.
constexpr int kProbeMilliseconds = 10000;

}  // namespace

std::optional<GlProbe> RendererChoice::ProbeGl() {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string answer = ProbeHere();
    ssize_t written = 0;
    // A pipe may take fewer bytes than offered, so the rest is sent again from where it stopped.
    while (written < ssize_t(answer.size())) {
      const ssize_t n = write(fds[1], answer.data() + written, answer.size() - size_t(written));
      if (n <= 0) break;
      written += n;
    }
    _exit(0);  // nothing of this process's own to tear down: its exit handlers are the parent's
  }
  // The parent must drop its own write end, or read would never report end of file after the child
  // exits and each probe would last the full time limit.
  close(fds[1]);
  std::string answer;
  if (child > 0) {
    char buffer[256];
    pollfd ready{fds[0], POLLIN, 0};
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeMilliseconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      // Clamped because a negative timeout makes poll wait forever.
      const int wait = int(std::max<int64_t>(0, left.count()));
      if (poll(&ready, 1, wait) <= 0) break;
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      answer.append(buffer, size_t(n));
    }
    kill(child, SIGKILL);  // gone already unless it hung
    // Reaps the child so that no zombie stays; the kill before it keeps this wait from blocking on
    // a hung driver.
    waitpid(child, nullptr, 0);
  }
  close(fds[0]);
  // A missing line break covers a failed fork, a child that gave up or crashed, and a timeout
  // before any answer.
  const size_t split = answer.find('\n');
  if (split == std::string::npos) {
    Log::Info("app: the accelerated renderer could not be probed");
    return std::nullopt;
  }
  // For "software\nllvmpipe" split is 8, giving true and "llvmpipe"; for "gpu\n..." the first 3
  // characters differ, giving false.
  return GlProbe{answer.compare(0, split, "software") == 0, answer.substr(split + 1)};
}

const json::FieldList<RendererChoice>& RendererChoice::Fields() {
  using R = RendererChoice;
  static const auto fields =
      json::FieldList<R>().Add("renderer", &R::renderer).Add("found", &R::found);
  return fields;
}

std::optional<RendererKind> RendererChoice::Parse(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "auto") return RendererKind::Auto;
  if (lower == "accelerated") return RendererKind::Accelerated;
  if (lower == "software") return RendererKind::Software;
  return std::nullopt;
}

std::optional<RendererKind> RendererChoice::Load(const std::string& path) {
  auto text = Files::ReadAll(path);
  if (!text) return std::nullopt;  // never probed here yet
  std::string error;
  RendererChoice choice;
  // A failure without a message gets one, so from here an empty error alone means success.
  if (!json::FromJsonText(*text, choice, &error) && error.empty()) error = "unreadable";
  std::optional<RendererKind> kind = error.empty() ? Parse(choice.renderer) : std::nullopt;
  // "auto" parses but settles nothing, so it is refused like an unknown word.
  if (error.empty() && (!kind || *kind == RendererKind::Auto)) {
    error = "\"renderer\" is neither \"accelerated\" nor \"software\"";
    kind.reset();
  }
  if (!error.empty()) Log::Warning("app: ignoring the renderer setting in {}: {}", path, error);
  return kind;
}

bool RendererChoice::Save(const std::string& path, RendererKind kind, std::string_view found) {
  RendererChoice choice{kind == RendererKind::Software ? "software" : "accelerated",
                        std::string(found)};
  return Files::WriteAtomic(path, json::ToJsonText(choice) + "\n");
}

bool RendererChoice::SoftwareGl(std::string_view glRenderer) {
  const std::string name = Lower(glRenderer);
  // The words must be lower case, as they are sought anywhere in the lowered name; an empty name
  // matches none and counts as hardware.
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace engine
