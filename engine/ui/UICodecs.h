#pragma once
// JSON form of an Image's sprite field (include in .cpp files that define field lists): a
// resource path or "Atlas/<Name>#<Sprite>"; null or "" is none.
#include "engine/render/RenderCodecs.h"
#include "engine/ui/SpriteSource.h"

namespace engine::json {

template <>
struct Codec<SpriteSource> {
  static void Read(const Json& j, SpriteSource& v, const Context*) {
    if (IsNull(j)) {
      v = nullptr;
      return;
    }
    if (!IsString(j)) throw FieldError("expected a sprite path");
    const std::string& path = AsString(j);
    v = AssetPathCodec<Sprite>::Load(path);
    if (!v && !path.empty()) v.SetMissing(path);
  }
  static void Write(const SpriteSource& v, Json& out, const Context*) {
    WritePath(v ? v->ResourcePath() : v.Missing(), out);
  }
};

}  // namespace engine::json
