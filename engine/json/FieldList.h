#pragma once
// One field list per record type, written once in the record's member order, drives both
// reading and writing. Conventions: enums are integers, 64-bit integers exact, floats always
// written with a decimal point and their shortest text, empty std::optional strings are null,
// tables with string or integer keys are objects. Unknown members are ignored and missing
// ones keep their defaults; a member of the wrong type throws json::FieldError naming it.
//
// A record opts in with a static member:  static const engine::json::FieldList<T>& Fields();
// Include this header only in the .cpp that defines the list: it pulls in the JSON library.
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/json/Json.h"

namespace engine::json {

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Extra information some codecs need (a template's object tree, for references inside it).
struct Context {
  virtual ~Context() = default;
};

enum FieldFlags : unsigned {
  kNone = 0,
  // Listed (templates and tools see it) but never read from or written to JSON.
  kNonSerialized = 1,
};

template <class T, class = void>
struct Codec;

template <class T>
concept HasFields = requires {
  T::Fields();
};

template <class Record>
class FieldList {
 public:
  struct Field {
    std::string name;
    unsigned flags = kNone;
    std::function<void(const Json&, Record&, const Context*)> read;
    std::function<void(const Record&, Json&, const Context*)> write;
  };

  // Members of a base class are accepted too (components list inherited fields).
  template <class M, class B>
  requires std::is_base_of_v<B, Record> FieldList& Add(std::string name, M B::*member,
                                                       unsigned flags = kNone) {
    fields_.push_back(Field{
        std::move(name), flags,
        [member](const Json& j, Record& r, const Context* c) { Codec<M>::Read(j, r.*member, c); },
        [member](const Record& r, Json& j, const Context* c) {
          j = Codec<M>::Write(r.*member, c);
        }});
    return *this;
  }

  // Appends every field of a base record's list, in its order.
  template <class B>
  requires std::is_base_of_v<B, Record> FieldList& Inherit(const FieldList<B>& base) {
    for (const auto& f : base.Entries()) {
      fields_.push_back(
          Field{f.name, f.flags,
                [read = f.read](const Json& j, Record& r, const Context* c) { read(j, r, c); },
                [write = f.write](const Record& r, Json& j, const Context* c) { write(r, j, c); }});
    }
    return *this;
  }

  // Throws FieldError when a present member has the wrong shape.
  void Read(const Json& j, Record& r, const Context* context = nullptr) const {
    if (!j.is_object()) throw FieldError("expected an object, got " + std::string(j.type_name()));
    for (const Field& f : fields_) {
      if (f.flags & kNonSerialized) continue;
      auto it = j.find(f.name);
      if (it == j.end()) continue;
      try {
        f.read(*it, r, context);
      } catch (const std::exception& e) {
        throw FieldError("member \"" + f.name + "\": " + e.what());
      }
    }
  }

  Json Write(const Record& r, const Context* context = nullptr) const {
    Json j = Json::object();
    for (const Field& f : fields_) {
      if (f.flags & kNonSerialized) continue;
      f.write(r, j[f.name], context);
    }
    return j;
  }

  const std::vector<Field>& Entries() const { return fields_; }
  const Field* Find(std::string_view name) const {
    for (const Field& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }

 private:
  std::vector<Field> fields_;
};

// Reads a whole record from JSON text or writes it; the usual entry points.
template <HasFields T>
void FromJson(const Json& j, T& record, const Context* context = nullptr) {
  T::Fields().Read(j, record, context);
}
template <HasFields T>
Json ToJson(const T& record, const Context* context = nullptr) {
  return T::Fields().Write(record, context);
}

// ---- codecs ----

template <class T>
struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, const Context*) {
    if (!j.is_boolean()) throw FieldError("expected a boolean");
    v = j.get<bool>();
  }
  static Json Write(const T& v, const Context*) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  // A value that does not fit the member is an error, not a silent truncation.
  static void Read(const Json& j, T& v, const Context*) {
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        throw FieldError("integer out of range");
      v = static_cast<T>(u);
      return;
    }
    auto i = j.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (i < 0) throw FieldError("integer out of range");
    } else if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
               i > static_cast<int64_t>(std::numeric_limits<T>::max())) {
      throw FieldError("integer out of range");
    }
    v = static_cast<T>(i);
  }
  static Json Write(const T& v, const Context*) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, const Context*) {
    if (!j.is_number()) throw FieldError("expected a number");
    v = j.get<T>();
  }
  // A float goes out as its shortest decimal text (0.1f as 0.1, not 0.100000001490116).
  static Json Write(const T& v, const Context*) {
    if constexpr (std::is_same_v<T, float>) {
      char buf[32];
      auto res = std::to_chars(buf, buf + sizeof buf, v);
      return std::stod(std::string(buf, res.ptr));
    } else {
      return v;
    }
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Read(const Json& j, T& v, const Context* c) {
    U raw{};
    Codec<U>::Read(j, raw, c);
    v = static_cast<T>(raw);
  }
  static Json Write(const T& v, const Context*) { return static_cast<U>(v); }
};

template <>
struct Codec<std::string> {
  // A null string reads as empty: stored saves may hold null where text was never set.
  static void Read(const Json& j, std::string& v, const Context*) {
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (!j.is_string()) throw FieldError("expected a string");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, const Context*) { return v; }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, const Context* c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T inner{};
    Codec<T>::Read(j, inner, c);
    v = std::move(inner);
  }
  static Json Write(const std::optional<T>& v, const Context* c) {
    return v ? Codec<T>::Write(*v, c) : Json(nullptr);
  }
};

template <>
struct Codec<Json> {
  static void Read(const Json& j, Json& v, const Context*) { v = j; }
  static Json Write(const Json& v, const Context*) { return v; }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, const Context* c) {
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (!j.is_array()) throw FieldError("expected an array");
    v.clear();
    v.reserve(j.size());
    for (const Json& item : j) {
      T value{};
      Codec<T>::Read(item, value, c);
      v.push_back(std::move(value));
    }
  }
  static Json Write(const std::vector<T>& v, const Context* c) {
    Json j = Json::array();
    for (const T& item : v) j.push_back(Codec<T>::Write(item, c));
    return j;
  }
};

template <class K>
struct KeyText {
  static std::string ToText(const K& k) {
    if constexpr (std::is_same_v<K, std::string>)
      return k;
    else
      return std::to_string(static_cast<long long>(k));
  }
  static K FromText(const std::string& s) {
    if constexpr (std::is_same_v<K, std::string>) {
      return s;
    } else {
      long long value = 0;
      auto res = std::from_chars(s.data(), s.data() + s.size(), value);
      if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        throw FieldError("bad key \"" + s + "\"");
      return static_cast<K>(value);
    }
  }
};

template <class Map>
struct MapCodec {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;
  static void Read(const Json& j, Map& m, const Context* c) {
    if (j.is_null()) {
      m.clear();
      return;
    }
    if (!j.is_object()) throw FieldError("expected an object");
    m.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      V value{};
      Codec<V>::Read(it.value(), value, c);
      m.emplace(KeyText<K>::FromText(it.key()), std::move(value));
    }
  }
  static Json Write(const Map& m, const Context* c) {
    Json j = Json::object();
    for (const auto& [k, v] : m) j[KeyText<K>::ToText(k)] = Codec<V>::Write(v, c);
    return j;
  }
};

template <class K, class V>
struct Codec<std::map<K, V>> : MapCodec<std::map<K, V>> {};

template <class T>
struct Codec<T, std::enable_if_t<HasFields<T>>> {
  static void Read(const Json& j, T& v, const Context* c) { T::Fields().Read(j, v, c); }
  static Json Write(const T& v, const Context* c) { return T::Fields().Write(v, c); }
};

}  // namespace engine::json
