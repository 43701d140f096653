#pragma once
// JSON forms of the render types in template fields (include in .cpp files only: it pulls in
// the JSON library):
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

template <class Asset>
struct AssetPathCodec {
  static void Read(const Json& j, std::shared_ptr<Asset>& v, const Context*) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expected a resource path");
    v = Load(j.get<std::string>());
  }
  static Json Write(const std::shared_ptr<Asset>& v, const Context*) {
    const std::string path = v ? PathOf(*v) : std::string();
    return path.empty() ? Json(nullptr) : Json(path);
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
    if (j.is_number()) {
      v = MinMax(j.get<float>());
      return;
    }
    ExpectArray(j, 2);
    v = MinMax(Element(j, 0, 0), Element(j, 1, 0));
  }
  static Json Write(const MinMax& v, const Context* c) {
    return v.min == v.max ? Codec<float>::Write(v.min, c) : FloatArray({v.min, v.max});
  }
};

template <>
struct Codec<ColorRange> {
  static void Read(const Json& j, ColorRange& v, const Context* c) {
    if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
      Codec<Color>::Read(j[0], v.min, c);
      Codec<Color>::Read(j[1], v.max, c);
      return;
    }
    Color one;
    Codec<Color>::Read(j, one, c);
    v = ColorRange(one);
  }
  static Json Write(const ColorRange& v, const Context* c) {
    if (v.min == v.max) return Codec<Color>::Write(v.min, c);
    return Json::array({Codec<Color>::Write(v.min, c), Codec<Color>::Write(v.max, c)});
  }
};

template <>
struct Codec<Curve::Key> {
  static void Read(const Json& j, Curve::Key& k, const Context*) {
    ExpectArray(j, 2);
    k = {Element(j, 0, 0), Element(j, 1, 1)};
  }
  static Json Write(const Curve::Key& k, const Context*) { return FloatArray({k.time, k.value}); }
};

template <>
struct Codec<Gradient::Key> {
  static void Read(const Json& j, Gradient::Key& k, const Context* c) {
    if (!j.is_object()) throw FieldError("expected {\"time\": t, \"color\": colour}");
    if (j.contains("time")) Codec<float>::Read(j["time"], k.time, c);
    if (j.contains("color")) Codec<Color>::Read(j["color"], k.color, c);
  }
  static Json Write(const Gradient::Key& k, const Context* c) {
    return Json{{"time", Codec<float>::Write(k.time, c)},
                {"color", Codec<Color>::Write(k.color, c)}};
  }
};

// A curve or gradient is written as its list of keys.
template <class Keyed>
struct KeysCodec {
  using Keys = decltype(Keyed::keys);
  static void Read(const Json& j, Keyed& v, const Context* c) { Codec<Keys>::Read(j, v.keys, c); }
  static Json Write(const Keyed& v, const Context* c) { return Codec<Keys>::Write(v.keys, c); }
};

template <>
struct Codec<Curve> : KeysCodec<Curve> {};
template <>
struct Codec<Gradient> : KeysCodec<Gradient> {};

}  // namespace engine::json
