/*
 * Opens faces through SDL_ttf and keeps at most one per style, which At switches to the size and
 * outline of each request. The first request for a style goes through OpenFace; later ones change
 * only what differs. Both paths end in Refuse on failure, which records the size so that At
 * returns null for it without trying again.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <fstream>

#include "engine/log/Log.h"

namespace engine {
namespace {

bool Readable(const std::string& path) {
  // The peek forces a real read, so an empty file fails here as well as one that does not open.
  std::ifstream in(path, std::ios::binary);
  return in && in.peek() != std::ifstream::traits_type::eof();
}

// Starts the library on first need. After a failure each call tries again, but only the first one
// warns.
bool StartFonts() {
  if (TTF_WasInit() || TTF_Init() == 0) return true;
  static bool warned = false;
  if (!warned) Log::Warning("ui: the font library does not start: {}", TTF_GetError());
  warned = true;
  return false;
}

}  // namespace

void Font::Closer::operator()(TTF_Font* f) const {
  // A face can outlive the library, and closing it after TTF_Quit would use freed library state.
  if (TTF_WasInit()) TTF_CloseFont(f);
}

std::shared_ptr<Font> Font::Open(std::string name, std::string regularFile, std::string boldFile,
                                 long face) {
  if (!Readable(regularFile) || !Readable(boldFile)) {
    Log::Warning("ui: font \"{}\" cannot be read from {}", name, regularFile);
    return nullptr;
  }
  // The same file for both styles means there is no bold face: it is synthesised.
  if (boldFile == regularFile) boldFile.clear();
  auto font =
      std::make_shared<Font>(std::move(name), std::move(regularFile), std::move(boldFile), face);
  // A trial opening of the regular face turns away files that are readable but hold no usable
  // font; the bold file is not tried here.
  if (!font->At(16, false)) return nullptr;
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static const std::shared_ptr<Font> font =
      Open("Noto Sans CJK SC", kDefaultRegular, kDefaultBold, kDefaultFace);
  return font;
}

Font::Font(std::string name, std::string regularFile, std::string boldFile, long face)
    : name_(std::move(name)),
      regular_(std::move(regularFile)),
      bold_(std::move(boldFile)),
      synthesiseBold_(bold_.empty()),
      face_(face) {
  // Ids start at 1, so no font has id 0.
  static uint32_t fonts = 0;
  id_ = ++fonts;
}

Font::~Font() = default;

TTF_Font* Font::Refuse(Opened& opened, int size) {
  Log::Warning("ui: font \"{}\" does not open at size {}: {}", name_, size, TTF_GetError());
  opened.refused.insert(size);
  return nullptr;
}

TTF_Font* Font::OpenFace(Opened& opened, int size, bool bold, int outline) {
  TTF_Font* f = nullptr;
  if (StartFonts()) {
    const std::string& file = bold && !synthesiseBold_ ? bold_ : regular_;
    f = TTF_OpenFontIndex(file.c_str(), size, face_);
  }
  if (!f) return Refuse(opened, size);
  if (bold && synthesiseBold_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  opened.font.reset(f);
  opened.size = size;
  opened.outline = outline;
  return f;
}

TTF_Font* Font::At(int size, bool bold, int outline) {
  Opened& opened = opened_[bold ? 1 : 0];
  if (opened.refused.count(size)) return nullptr;
  if (!opened.font) return OpenFace(opened, size, bold, outline);
  // A change of size or outline drops the face's glyph cache, so each is made only when it
  // differs.
  if (opened.size != size) {
    // On failure the recorded size stays as it was, so other sizes can still be served from this
    // face.
    if (TTF_SetFontSize(opened.font.get(), size) != 0) return Refuse(opened, size);
    opened.size = size;
  }
  if (opened.outline != outline) {
    TTF_SetFontOutline(opened.font.get(), outline);
    opened.outline = outline;
  }
  return opened.font.get();
}

std::shared_ptr<Font> ResourceType<Font>::Load(const std::string& file,
                                               const std::string& resourcePath) {
  return Font::Open(resourcePath, file, file, 0);
}

}  // namespace engine
