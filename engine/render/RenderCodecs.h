#pragma once
// JSON forms of the render types in template fields (include in .cpp files that define field
// lists):
//   sprite / material   resource path string ("Sprites/Entity/Bomb", "Atlas/CommonAtlas#Gold",
//                       "Materials/ImageGrey"); null or "" is none. A missing asset is logged
//                       by the loader and reads as none, so the rest of the template still works.
//   MinMax              a number, or [min, max]
//   ColorRange          a colour, or [colour, colour]
//   Curve               [[time, value], ...]
//   Gradient            [{"time": t, "color": colour}, ...]
#include <memory>
#include <string>

#include "engine/json/MathCodecs.h"
#include "engine/render/Curves.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace engine::json {

// A resource path, or null for none.
inline void WritePath(const std::string& path, Json& out) {
  if (path.empty())
    SetNull(out);
  else
    SetString(out, path);
}

template <class Asset>
struct AssetPathCodec {
  static void Read(const Json& j, std::shared_ptr<Asset>& v, const Context*) {
    if (IsNull(j)) {
      v.reset();
      return;
    }
    if (!IsString(j)) throw FieldError("expected a resource path");
    v = Load(AsString(j));
  }
  static void Write(const std::shared_ptr<Asset>& v, Json& out, const Context*) {
    WritePath(v ? PathOf(*v) : std::string(), out);
  }
  static std::shared_ptr<Asset> Load(const std::string& path);
  static std::string PathOf(const Asset& asset);
};

template <>
inline std::shared_ptr<Sprite> AssetPathCodec<Sprite>::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  size_t hash = path.find('#');
  if (hash == std::string::npos) return Resources::Load<Sprite>(path);
  auto atlas = Resources::Load<SpriteAtlas>(path.substr(0, hash));
  return atlas ? atlas->GetSprite(path.substr(hash + 1)) : nullptr;
}
template <>
inline std::string AssetPathCodec<Sprite>::PathOf(const Sprite& s) {
  return s.ResourcePath();
}

template <>
inline std::shared_ptr<Material> AssetPathCodec<Material>::Load(const std::string& path) {
  return path.empty() ? nullptr : Resources::Load<Material>(path);
}
template <>
inline std::string AssetPathCodec<Material>::PathOf(const Material& m) {
  return m.path;
}

template <>
struct Codec<std::shared_ptr<Sprite>> : AssetPathCodec<Sprite> {};
template <>
struct Codec<std::shared_ptr<Material>> : AssetPathCodec<Material> {};

template <>
struct Codec<MinMax> {
  static void Read(const Json& j, MinMax& v, const Context*) {
    if (IsNumber(j)) {
      v = MinMax(static_cast<float>(AsDouble(j)));
      return;
    }
    ExpectArray(j, 2);
    v = MinMax(Element(j, 0, 0), Element(j, 1, 0));
  }
  static void Write(const MinMax& v, Json& out, const Context*) {
    if (v.min == v.max)
      SetFloat(out, v.min);
    else
      FloatArray(out, {v.min, v.max});
  }
};

template <>
struct Codec<ColorRange> {
  static void Read(const Json& j, ColorRange& v, const Context* c) {
    if (IsArray(j) && Size(j) == 2 && !IsNumber(At(j, 0))) {
      Codec<Color>::Read(At(j, 0), v.min, c);
      Codec<Color>::Read(At(j, 1), v.max, c);
      return;
    }
    Color one;
    Codec<Color>::Read(j, one, c);
    v = ColorRange(one);
  }
  static void Write(const ColorRange& v, Json& out, const Context* c) {
    if (v.min == v.max) return Codec<Color>::Write(v.min, out, c);
    MakeArray(out);
    Codec<Color>::Write(v.min, Append(out), c);
    Codec<Color>::Write(v.max, Append(out), c);
  }
};

template <>
struct Codec<Curve::Key> {
  static void Read(const Json& j, Curve::Key& k, const Context*) {
    ExpectArray(j, 2);
    k = {Element(j, 0, 0), Element(j, 1, 1)};
  }
  static void Write(const Curve::Key& k, Json& out, const Context*) {
    FloatArray(out, {k.time, k.value});
  }
};

template <>
struct Codec<Gradient::Key> {
  static void Read(const Json& j, Gradient::Key& k, const Context* c) {
    if (!IsObject(j)) throw FieldError("expected {\"time\": t, \"color\": colour}");
    if (const Json* time = Find(j, "time")) Codec<float>::Read(*time, k.time, c);
    if (const Json* color = Find(j, "color")) Codec<Color>::Read(*color, k.color, c);
  }
  static void Write(const Gradient::Key& k, Json& out, const Context* c) {
    MakeObject(out);
    Codec<float>::Write(k.time, Member(out, "time"), c);
    Codec<Color>::Write(k.color, Member(out, "color"), c);
  }
};

// A curve or gradient is written as its list of keys.
template <class Keyed>
struct KeysCodec {
  using Keys = decltype(Keyed::keys);
  static void Read(const Json& j, Keyed& v, const Context* c) { Codec<Keys>::Read(j, v.keys, c); }
  static void Write(const Keyed& v, Json& out, const Context* c) {
    Codec<Keys>::Write(v.keys, out, c);
  }
};

template <>
struct Codec<Curve> : KeysCodec<Curve> {};
template <>
struct Codec<Gradient> : KeysCodec<Gradient> {};

}  // namespace engine::json
