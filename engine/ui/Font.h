#pragma once
// A typeface for interface text: a regular and a bold file, each opened once and set to the
// size and outline width asked for on each use. The built-in face is Noto Sans CJK, simplified
// Chinese (face 2 of the system's .ttc collections; face 0 would draw Japanese glyph shapes). Other
// fonts load by resource path from a .ttf/.otf/.ttc file (face 0; bold drawn by emboldening).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

typedef struct _TTF_Font TTF_Font;

// The built-in face's files. The web build packs a subset of the face at a path of its own
// and defines these (RedsliceWeb.cmake).
#ifndef REDSLICE_CJK_REGULAR
#define REDSLICE_CJK_REGULAR "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
#define REDSLICE_CJK_BOLD "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
#define REDSLICE_CJK_FACE 2
#endif

namespace engine {

class Font {
 public:
  static constexpr const char* kDefaultRegular = REDSLICE_CJK_REGULAR;
  static constexpr const char* kDefaultBold = REDSLICE_CJK_BOLD;
  static constexpr long kDefaultFace = REDSLICE_CJK_FACE;

  // Null, with one warning, when the files cannot be read.
  static std::shared_ptr<Font> Open(std::string name, std::string regularFile, std::string boldFile,
                                    long face);
  // The built-in face; null (warned once) when the system fonts are missing.
  static std::shared_ptr<Font> Default();

  Font(std::string name, std::string regularFile, std::string boldFile, long face);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  // Tells this font from every other of the process (glyph atlas keys; never reused).
  uint32_t Id() const { return id_; }
  // The face at a pixel size, with an outline of `outline` pixels (0: none); null when the
  // face cannot be opened at that size. The face is shared by every size: use it before the
  // next call of At with the same style and outline.
  TTF_Font* At(int size, bool bold, int outline = 0);

 private:
  struct Closer {
    void operator()(TTF_Font* f) const;
  };
  // A face opened from a collection holds some 2.5 MB of tables whatever its size and outline,
  // so one opened face serves every size and outline (switching draws the very same pixels;
  // glyphs are drawn once into the glyph atlas, so the switches are rare).
  struct Opened {
    std::unique_ptr<TTF_Font, Closer> font;  // null when the file does not open
    int size = 0;
    int outline = 0;
    std::set<int> refused;  // sizes the face cannot be set to (warned once each)
  };
  TTF_Font* OpenFace(Opened& opened, int size, bool bold, int outline);
  TTF_Font* Refuse(Opened& opened, int size);

  std::string name_;
  // The collections are tens of megabytes: each opened face reads glyphs from the file as it
  // needs them instead of the whole file being held in memory.
  std::string regular_, bold_;
  bool synthesiseBold_ = false;
  long face_ = 0;
  uint32_t id_ = 0;
  Opened opened_[2];  // regular, bold
};

template <>
struct ResourceType<Font> {
  static constexpr const char* kName = "font";
  static std::vector<std::string> Extensions() { return {".ttf", ".otf", ".ttc"}; }
  static std::shared_ptr<Font> Load(const std::string& file, const std::string& resourcePath);
};

}  // namespace engine
