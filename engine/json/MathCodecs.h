/*
 * Reads and writes Vec2, Vec3, Quat and Color as JSON through Codec specialisations. Array input
 * is checked for length by ExpectArray and fetched by Element, both of which report bad data by
 * throwing FieldError. Output goes through FloatArray, with Quat passing through the Vec3 codec as
 * Euler angles.
 */
#pragma once
// JSON forms of the math types: vectors as arrays ([x, y] / [x, y, z]), rotations as Euler
// angles in degrees, colours as "#RRGGBB[AA]" or [r, g, b, a] in 0..1.
#include "engine/json/FieldList.h"
#include "engine/math/Math.h"

namespace engine::json {

// The fallback covers only an index past the end; an element that is present but not a number
// throws, null included.
inline float Element(const Json& j, size_t i, float fallback) {
  if (i >= Size(j)) return fallback;
  const Json& e = At(j, i);
  if (!IsNumber(e)) throw FieldError("expected numbers");
  return static_cast<float>(AsDouble(e));
}

inline void ExpectArray(const Json& j, size_t min) {
  if (!IsArray(j) || Size(j) < min)
    throw FieldError("expected an array of at least " + std::to_string(min) + " numbers");
}

inline void FloatArray(Json& out, std::initializer_list<float> values) {
  MakeArray(out);
  for (float v : values) SetFloat(Append(out), v);
}

template <>
struct Codec<Vec2> {
  static void Read(const Json& j, Vec2& v, const Context*) {
    ExpectArray(j, 2);
    v = {Element(j, 0, 0), Element(j, 1, 0)};
  }
  static void Write(const Vec2& v, Json& out, const Context*) { FloatArray(out, {v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
  static void Read(const Json& j, Vec3& v, const Context*) {
    // Two numbers are enough: [3, 4] reads as (3, 4, 0).
    ExpectArray(j, 2);
    v = {Element(j, 0, 0), Element(j, 1, 0), Element(j, 2, 0)};
  }
  static void Write(const Vec3& v, Json& out, const Context*) { FloatArray(out, {v.x, v.y, v.z}); }
};

template <>
struct Codec<Quat> {
  static void Read(const Json& j, Quat& q, const Context* c) {
    Vec3 e;
    Codec<Vec3>::Read(j, e, c);
    q = Quat::Euler(e);
  }
  static void Write(const Quat& q, Json& out, const Context* c) {
    // Angles come back wrapped to 0..360, so a yaw read as -90 is written as about 270.
    Codec<Vec3>::Write(q.ToEuler(), out, c);
  }
};

template <>
struct Codec<Color> {
  static void Read(const Json& j, Color& v, const Context*) {
    if (IsString(j)) {
      if (!Color::Parse(AsString(j).c_str(), v))
        throw FieldError("bad colour \"" + AsString(j) + "\"");
      return;
    }
    ExpectArray(j, 3);
    // A missing alpha becomes 1, so [1, 0, 0] is opaque red.
    v = {Element(j, 0, 1), Element(j, 1, 1), Element(j, 2, 1), Element(j, 3, 1)};
  }
  static void Write(const Color& v, Json& out, const Context*) {
    // The array form is used whatever form was read: "#FF0000" goes back out as [1, 0, 0, 1].
    FloatArray(out, {v.r, v.g, v.b, v.a});
  }
};

}  // namespace engine::json
