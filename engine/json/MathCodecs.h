#pragma once
// JSON forms of the math types: vectors as arrays ([x, y] / [x, y, z]), rotations as Euler
// angles in degrees, colours as "#RRGGBB[AA]" or [r, g, b, a] in 0..1.
#include "engine/json/FieldList.h"
#include "engine/math/Math.h"

namespace engine::json {

inline float Element(const Json& j, size_t i, float fallback) {
  if (i >= j.size()) return fallback;
  if (!j[i].is_number()) throw FieldError("expected numbers");
  return j[i].get<float>();
}

inline void ExpectArray(const Json& j, size_t min) {
  if (!j.is_array() || j.size() < min)
    throw FieldError("expected an array of at least " + std::to_string(min) + " numbers");
}

inline Json FloatArray(std::initializer_list<float> values) {
  Json a = Json::array();
  for (float v : values) a.push_back(Codec<float>::Write(v, nullptr));
  return a;
}

template <>
struct Codec<Vec2> {
  static void Read(const Json& j, Vec2& v, const Context*) {
    ExpectArray(j, 2);
    v = {Element(j, 0, 0), Element(j, 1, 0)};
  }
  static Json Write(const Vec2& v, const Context*) { return FloatArray({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
  static void Read(const Json& j, Vec3& v, const Context*) {
    ExpectArray(j, 2);
    v = {Element(j, 0, 0), Element(j, 1, 0), Element(j, 2, 0)};
  }
  static Json Write(const Vec3& v, const Context*) { return FloatArray({v.x, v.y, v.z}); }
};

template <>
struct Codec<Quat> {
  static void Read(const Json& j, Quat& q, const Context* c) {
    Vec3 e;
    Codec<Vec3>::Read(j, e, c);
    q = Quat::Euler(e);
  }
  static Json Write(const Quat& q, const Context* c) { return Codec<Vec3>::Write(q.ToEuler(), c); }
};

template <>
struct Codec<Color> {
  static void Read(const Json& j, Color& v, const Context*) {
    if (j.is_string()) {
      if (!Color::Parse(j.get<std::string>().c_str(), v))
        throw FieldError("bad colour \"" + j.get<std::string>() + "\"");
      return;
    }
    ExpectArray(j, 3);
    v = {Element(j, 0, 1), Element(j, 1, 1), Element(j, 2, 1), Element(j, 3, 1)};
  }
  static Json Write(const Color& v, const Context*) { return FloatArray({v.r, v.g, v.b, v.a}); }
};

}  // namespace engine::json
