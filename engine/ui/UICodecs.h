#pragma once
// JSON form of an Image's sprite field (include in .cpp files only: it pulls in the JSON
// library): a resource path or "Atlas/<Name>#<Sprite>"; null or "" is none.
#include "engine/render/RenderCodecs.h"
#include "engine/ui/SpriteSource.h"

namespace engine::json {

template <>
struct Codec<SpriteSource> {
  static void Read(const Json& j, SpriteSource& v, const Context*) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected a sprite path");
    const std::string path = j.get<std::string>();
    v = AssetPathCodec<Sprite>::Load(path);
    if (!v && !path.empty()) v.SetMissing(path);
  }
  static Json Write(const SpriteSource& v, const Context*) {
    const std::string& path = v ? v->ResourcePath() : v.Missing();
    return path.empty() ? Json(nullptr) : Json(path);
  }
};

}  // namespace engine::json
