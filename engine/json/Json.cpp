/*
 * Puts plain functions in front of the nlohmann JSON value, so field lists and codecs can read,
 * build and print JSON without the library's header. Reading goes through Parse or ParseInto into
 * a document that the Is, As and Find functions query. Writing either builds a document and dumps
 * it, or appends text directly to a string. Both writing paths must give identical bytes, so a
 * change to one Set or Append function needs the same change in its partner.
 */
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>

#include "engine/json/JsonValue.h"
#include "engine/math/FloatChars.h"

namespace engine::json {

// The assignment happens only after parsing succeeds, so malformed text leaves out as it was.
bool Parse(std::string_view text, Json& out, std::string* error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpPretty(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine::json

// ---- the plain-function front (JsonValue.h) ----
namespace engine::json {

const char* TypeName(const Json& j) {
  return j.type_name();
}
bool IsNull(const Json& j) {
  return j.is_null();
}
bool IsBool(const Json& j) {
  return j.is_boolean();
}
bool IsNumber(const Json& j) {
  return j.is_number();
}
bool IsInteger(const Json& j) {
  // True for unsigned values as well: the parser stores 5 as unsigned and -5 as signed. The
  // integer codec therefore tests this first and IsUnsigned second.
  return j.is_number_integer();
}
bool IsUnsigned(const Json& j) {
  return j.is_number_unsigned();
}
bool IsString(const Json& j) {
  return j.is_string();
}
bool IsArray(const Json& j) {
  return j.is_array();
}
bool IsObject(const Json& j) {
  return j.is_object();
}

bool AsBool(const Json& j) {
  return j.get<bool>();
}
int64_t AsInt(const Json& j) {
  // An unsigned value above the int64_t maximum would wrap to a negative here, which is why the
  // codec sends unsigned values through AsUnsigned.
  return j.get<int64_t>();
}
uint64_t AsUnsigned(const Json& j) {
  return j.get<uint64_t>();
}
double AsDouble(const Json& j) {
  return j.get<double>();
}
const std::string& AsString(const Json& j) {
  return j.get_ref<const std::string&>();
}

size_t Size(const Json& j) {
  // The library reports size 1 for a string or number, so scalars are filtered out first.
  return j.is_array() || j.is_object() ? j.size() : 0;
}
const Json& At(const Json& array, size_t index) {
  return array.at(index);
}
const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
void ForEachMember(const Json& object,
                   const std::function<void(const std::string&, const Json&)>& visit) {
  if (!object.is_object()) return;
  for (auto it = object.begin(); it != object.end(); ++it) visit(it.key(), it.value());
}

void SetNull(Json& j) {
  j = nullptr;
}
void SetBool(Json& j, bool v) {
  j = v;
}
void SetInt(Json& j, int64_t v) {
  j = v;
}
void SetUnsigned(Json& j, uint64_t v) {
  j = v;
}
void SetDouble(Json& j, double v) {
  j = v;
}
void SetFloat(Json& j, float v) {
  // Going through the short text picks the double nearest to the decimal: 0.1f is stored as 0.1,
  // where a plain cast would store 0.10000000149011612.
  char buf[32];
  auto res = engine::FloatToChars(buf, buf + sizeof buf, v);
  j = std::stod(std::string(buf, res.ptr));
}
void SetString(Json& j, std::string_view v) {
  j = std::string(v);
}
void MakeArray(Json& j) {
  j = Json::array();
}
// The reference lasts only until the next Append, which may move the elements. Fill each one
// before adding another.
Json& Append(Json& array) {
  array.push_back(nullptr);
  return array.back();
}
void MakeObject(Json& j) {
  j = Json::object();
}
// An existing key yields its current value, not a duplicate. Adding a further key may move the
// members and invalidate references returned earlier.
Json& Member(Json& object, std::string_view key) {
  return object[std::string(key)];
}
void Assign(Json& to, const Json& from) {
  to = from;
}

void AppendNull(std::string& out) {
  out += "null";
}
void AppendBool(std::string& out, bool v) {
  out += v ? "true" : "false";
}

namespace {
template <class Integer>
void AppendInteger(std::string& out, Integer v) {
  // The longest results, the int64_t minimum and the uint64_t maximum, take 20 characters, so the
  // conversion cannot run out of room.
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The length of the well-formed UTF-8 sequence at s[i] (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the end
  // of the string is rejected.
  const auto at = [&](size_t k) { return i + k < s.size() ? uint8_t(s[i + k]) : uint8_t(0); };
  const auto tail = [&](size_t k) { return (at(k) & 0xC0) == 0x80; };
  const uint8_t b = at(0);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return tail(1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    // Narrowing the second byte excludes overlong forms after E0 and surrogates after ED: ED A0 80
    // would be U+D800, and A0 exceeds 9F, so the result is 0.
    const uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return at(1) >= lo && at(1) <= hi && tail(2) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return at(1) >= lo && at(1) <= hi && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}
}  // namespace

void AppendInt(std::string& out, int64_t v) {
  AppendInteger(out, v);
}
void AppendUnsigned(std::string& out, uint64_t v) {
  AppendInteger(out, v);
}
void AppendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The library's own shortest form, so the text is the one Dump writes.
  char buf[64];
  // Whole numbers keep a decimal point, so 1.0 is written as 1.0 and reads back as a
  // floating-point value.
  out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, v));
}
void AppendFloat(std::string& out, float v) {
  char buf[32];
  auto res = engine::FloatToChars(buf, buf + sizeof buf, v);
  double stored = 0;
  CharsToDouble(buf, res.ptr, stored);
  AppendDouble(out, stored);
}
void AppendString(std::string& out, std::string_view v) {
  // The whole string is checked before anything is appended, so the fallback, whose text already
  // has its quotes, never follows a half-written string.
  for (size_t i = 0; i < v.size();) {
    const size_t n = Utf8Length(v, i);
    if (n == 0) {
      // Malformed text is rare: the library's own replacement of the bad bytes decides it.
      out += Dump(Json(std::string(v)));
      return;
    }
    i += n;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : v) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (uint8_t(ch) < 0x20) {
          const char escaped[] = {'\\', 'u', '0', '0', kHex[uint8_t(ch) >> 4], kHex[ch & 0xF]};
          out.append(escaped, sizeof escaped);
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}
void AppendBuilt(std::string& out, const std::function<void(Json&)>& build) {
  Json j;
  build(j);
  out += Dump(j);
}

std::string DumpBuilt(const std::function<void(Json&)>& build) {
  Json j;
  build(j);
  return Dump(j);
}

// If read throws midway, whatever it had already stored in its target stays there; only the error
// is reported.
bool ParseInto(std::string_view text, const std::function<void(const Json&)>& read,
               std::string* error) {
  Json j;
  if (!Parse(text, j, error)) return false;
  try {
    read(j);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace engine::json
