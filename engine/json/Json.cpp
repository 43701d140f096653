#include "engine/json/Json.h"

#include <charconv>

#include "engine/json/JsonValue.h"
#include "engine/math/FloatChars.h"

namespace engine::json {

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
Json& Append(Json& array) {
  array.push_back(nullptr);
  return array.back();
}
void MakeObject(Json& j) {
  j = Json::object();
}
Json& Member(Json& object, std::string_view key) {
  return object[std::string(key)];
}
void Assign(Json& to, const Json& from) {
  to = from;
}

std::string DumpBuilt(const std::function<void(Json&)>& build) {
  Json j;
  build(j);
  return Dump(j);
}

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
