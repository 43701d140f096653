#include "engine/app/RendererChoice.h"

#include <algorithm>
#include <cctype>

#include "engine/files/Files.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

}  // namespace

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
  if (!json::FromJsonText(*text, choice, &error) && error.empty()) error = "unreadable";
  std::optional<RendererKind> kind = error.empty() ? Parse(choice.renderer) : std::nullopt;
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
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace engine
