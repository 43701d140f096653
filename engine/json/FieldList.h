#pragma once
// One field list per record type, written once in the record's member order, drives both
// reading and writing. Conventions: enums are integers, 64-bit integers exact, floats always
// written with a decimal point and their shortest text, empty std::optional strings are null,
// tables with string or integer keys are objects. Unknown members are ignored and missing
// ones keep their defaults; a member of the wrong type throws json::FieldError naming it.
//
// A record opts in with a static member:  static const engine::json::FieldList<T>& Fields();
// Include this header in the .cpp that defines the list. It works through the plain functions
// of JsonValue.h, so it does not pull in the JSON library; files that build or walk values by
// hand include Json.h.
//
// A codec reads with  static void Read(const Json&, T&, const Context*)  and writes with
// static void Write(const T&, Json& out, const Context*). A codec whose Write returns the value
// (static Json Write(const T&, const Context*)) still works in files that include Json.h.
// A codec may also write its compact text straight into a string with
// static void WriteText(const T&, std::string& out, const Context*): the same text its Write
// would dump, with no document built (saves are written so, into strings kept between saves);
// a codec without one is built as a document and dumped there.
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/json/JsonValue.h"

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

// Writes v into out with its codec, whichever form of Write the codec has.
template <class T>
void WriteValue(const T& v, Json& out, const Context* c) {
  if constexpr (requires { Codec<T>::Write(v, out, c); })
    Codec<T>::Write(v, out, c);
  else
    out = Codec<T>::Write(v, c);
}

// Appends the compact text of v to out: straight from the codec when it writes text, else
// through a document.
template <class T>
void WriteText(const T& v, std::string& out, const Context* c) {
  if constexpr (requires { Codec<T>::WriteText(v, out, c); })
    Codec<T>::WriteText(v, out, c);
  else
    AppendBuilt(out, [&](Json& j) { WriteValue(v, j, c); });
}

// The value of v as a Json (for files that include Json.h).
template <class T, class J = Json>
J ToValue(const T& v, const Context* c = nullptr) {
  J out;
  WriteValue(v, out, c);
  return out;
}

template <class Record>
class FieldList {
 public:
  struct Field {
    std::string name;
    unsigned flags = kNone;
    std::function<void(const Json&, Record&, const Context*)> read;
    std::function<void(const Record&, Json&, const Context*)> write;
    std::function<void(const Record&, std::string&, const Context*)> writeText;
  };

  // Members of a base class are accepted too (components list inherited fields).
  template <class M, class B>
  requires std::is_base_of_v<B, Record> FieldList& Add(std::string name, M B::*member,
                                                       unsigned flags = kNone) {
    fields_.push_back(Field{
        std::move(name), flags,
        [member](const Json& j, Record& r, const Context* c) { Codec<M>::Read(j, r.*member, c); },
        [member](const Record& r, Json& j, const Context* c) { WriteValue(r.*member, j, c); },
        [member](const Record& r, std::string& out, const Context* c) {
          json::WriteText(r.*member, out, c);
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
                [write = f.write](const Record& r, Json& j, const Context* c) { write(r, j, c); },
                [text = f.writeText](const Record& r, std::string& out, const Context* c) {
                  text(r, out, c);
                }});
    }
    return *this;
  }

  // Throws FieldError when a present member has the wrong shape.
  void Read(const Json& j, Record& r, const Context* context = nullptr) const {
    if (!IsObject(j)) throw FieldError("expected an object, got " + std::string(TypeName(j)));
    for (const Field& f : fields_) {
      if (f.flags & kNonSerialized) continue;
      const Json* member = json::Find(j, f.name);
      if (!member) continue;
      try {
        f.read(*member, r, context);
      } catch (const std::exception& e) {
        throw FieldError("member \"" + f.name + "\": " + e.what());
      }
    }
  }

  void WriteTo(const Record& r, Json& out, const Context* context = nullptr) const {
    MakeObject(out);
    for (const Field& f : fields_) {
      if (f.flags & kNonSerialized) continue;
      f.write(r, Member(out, f.name), context);
    }
  }
  // Appends the record's compact text, the text WriteTo's document dumps to.
  void WriteText(const Record& r, std::string& out, const Context* context = nullptr) const {
    out += '{';
    bool first = true;
    for (const Field& f : fields_) {
      if (f.flags & kNonSerialized) continue;
      if (!first) out += ',';
      first = false;
      AppendString(out, f.name);
      out += ':';
      f.writeText(r, out, context);
    }
    out += '}';
  }
  // For files that include Json.h.
  template <class J = Json>
  J Write(const Record& r, const Context* context = nullptr) const {
    J out;
    WriteTo(r, out, context);
    return out;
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
template <HasFields T, class J = Json>
J ToJson(const T& record, const Context* context = nullptr) {
  return T::Fields().template Write<J>(record, context);
}
// Compact JSON text of a record, and a record read from text (false with the error filled on
// malformed text or a member of the wrong shape).
template <HasFields T>
std::string ToJsonText(const T& record, const Context* context = nullptr) {
  std::string text;
  T::Fields().WriteText(record, text, context);
  return text;
}
// The same text appended to out (a string kept between writes allocates nothing once grown).
template <HasFields T>
void AppendJsonText(const T& record, std::string& out, const Context* context = nullptr) {
  T::Fields().WriteText(record, out, context);
}
template <HasFields T>
bool FromJsonText(std::string_view text, T& record, std::string* error = nullptr,
                  const Context* context = nullptr) {
  return ParseInto(
      text, [&](const Json& j) { T::Fields().Read(j, record, context); }, error);
}

// ---- codecs ----

template <class T>
struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, const Context*) {
    if (!IsBool(j)) throw FieldError("expected a boolean");
    v = AsBool(j);
  }
  static void Write(const T& v, Json& out, const Context*) { SetBool(out, v); }
  static void WriteText(const T& v, std::string& out, const Context*) { AppendBool(out, v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  // A value that does not fit the member is an error, not a silent truncation.
  static void Read(const Json& j, T& v, const Context*) {
    if (!IsInteger(j)) throw FieldError("expected an integer");
    if (IsUnsigned(j)) {
      uint64_t u = AsUnsigned(j);
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        throw FieldError("integer out of range");
      v = static_cast<T>(u);
      return;
    }
    int64_t i = AsInt(j);
    if constexpr (std::is_unsigned_v<T>) {
      if (i < 0) throw FieldError("integer out of range");
    } else if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
               i > static_cast<int64_t>(std::numeric_limits<T>::max())) {
      throw FieldError("integer out of range");
    }
    v = static_cast<T>(i);
  }
  static void Write(const T& v, Json& out, const Context*) {
    if constexpr (std::is_unsigned_v<T>)
      SetUnsigned(out, v);
    else
      SetInt(out, v);
  }
  static void WriteText(const T& v, std::string& out, const Context*) {
    if constexpr (std::is_unsigned_v<T>)
      AppendUnsigned(out, v);
    else
      AppendInt(out, v);
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, const Context*) {
    if (!IsNumber(j)) throw FieldError("expected a number");
    v = static_cast<T>(AsDouble(j));
  }
  static void Write(const T& v, Json& out, const Context*) {
    if constexpr (std::is_same_v<T, float>)
      SetFloat(out, v);
    else
      SetDouble(out, static_cast<double>(v));
  }
  static void WriteText(const T& v, std::string& out, const Context*) {
    if constexpr (std::is_same_v<T, float>)
      AppendFloat(out, v);
    else
      AppendDouble(out, static_cast<double>(v));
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
  static void Write(const T& v, Json& out, const Context* c) {
    Codec<U>::Write(static_cast<U>(v), out, c);
  }
  static void WriteText(const T& v, std::string& out, const Context* c) {
    Codec<U>::WriteText(static_cast<U>(v), out, c);
  }
};

template <>
struct Codec<std::string> {
  // A null string reads as empty: stored saves may hold null where text was never set.
  static void Read(const Json& j, std::string& v, const Context*) {
    if (IsNull(j)) {
      v.clear();
      return;
    }
    if (!IsString(j)) throw FieldError("expected a string");
    v = AsString(j);
  }
  static void Write(const std::string& v, Json& out, const Context*) { SetString(out, v); }
  static void WriteText(const std::string& v, std::string& out, const Context*) {
    AppendString(out, v);
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, const Context* c) {
    if (IsNull(j)) {
      v.reset();
      return;
    }
    T inner{};
    Codec<T>::Read(j, inner, c);
    v = std::move(inner);
  }
  static void Write(const std::optional<T>& v, Json& out, const Context* c) {
    if (v)
      WriteValue(*v, out, c);
    else
      SetNull(out);
  }
  static void WriteText(const std::optional<T>& v, std::string& out, const Context* c) {
    if (v)
      json::WriteText(*v, out, c);
    else
      AppendNull(out);
  }
};

template <>
struct Codec<Json> {
  static void Read(const Json& j, Json& v, const Context*) { Assign(v, j); }
  static void Write(const Json& v, Json& out, const Context*) { Assign(out, v); }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, const Context* c) {
    if (IsNull(j)) {
      v.clear();
      return;
    }
    if (!IsArray(j)) throw FieldError("expected an array");
    v.clear();
    const size_t n = Size(j);
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      T value{};
      Codec<T>::Read(At(j, i), value, c);
      v.push_back(std::move(value));
    }
  }
  static void Write(const std::vector<T>& v, Json& out, const Context* c) {
    MakeArray(out);
    for (const T& item : v) WriteValue(item, Append(out), c);
  }
  static void WriteText(const std::vector<T>& v, std::string& out, const Context* c) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      json::WriteText(v[i], out, c);
    }
    out += ']';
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
    if (IsNull(j)) {
      m.clear();
      return;
    }
    if (!IsObject(j)) throw FieldError("expected an object");
    m.clear();
    ForEachMember(j, [&](const std::string& key, const Json& item) {
      V value{};
      Codec<V>::Read(item, value, c);
      m.emplace(KeyText<K>::FromText(key), std::move(value));
    });
  }
  static void Write(const Map& m, Json& out, const Context* c) {
    MakeObject(out);
    for (const auto& [k, v] : m) WriteValue(v, Member(out, KeyText<K>::ToText(k)), c);
  }
  static void WriteText(const Map& m, std::string& out, const Context* c) {
    out += '{';
    bool first = true;
    for (const auto& [k, v] : m) {
      if (!first) out += ',';
      first = false;
      if constexpr (std::is_same_v<K, std::string>) {
        AppendString(out, k);
      } else {
        char buf[24];
        // Pointer and length: libc++ 13 (the web build's) has no iterator-pair string_view.
        const char* end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(k)).ptr;
        AppendString(out, std::string_view(buf, size_t(end - buf)));
      }
      out += ':';
      json::WriteText(v, out, c);
    }
    out += '}';
  }
};

template <class K, class V>
struct Codec<std::map<K, V>> : MapCodec<std::map<K, V>> {};

template <class T>
struct Codec<T, std::enable_if_t<HasFields<T>>> {
  static void Read(const Json& j, T& v, const Context* c) { T::Fields().Read(j, v, c); }
  static void Write(const T& v, Json& out, const Context* c) { T::Fields().WriteTo(v, out, c); }
  static void WriteText(const T& v, std::string& out, const Context* c) {
    T::Fields().WriteText(v, out, c);
  }
};

}  // namespace engine::json
