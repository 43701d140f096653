#pragma once
// Reading and building JSON values through plain functions, so that field lists and codecs
// compile without the JSON library's header (it is the slowest include of the build; only
// Json.cpp and the few files that walk documents by hand include it, through Json.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/json/JsonFwd.h"

namespace engine::json {

// ---- reading ----
const char* TypeName(const Json& j);
bool IsNull(const Json& j);
bool IsBool(const Json& j);
bool IsNumber(const Json& j);
bool IsInteger(const Json& j);
bool IsUnsigned(const Json& j);
bool IsString(const Json& j);
bool IsArray(const Json& j);
bool IsObject(const Json& j);
// The As* functions expect the matching Is* to hold (else they throw the library's error).
bool AsBool(const Json& j);
int64_t AsInt(const Json& j);
uint64_t AsUnsigned(const Json& j);
double AsDouble(const Json& j);
const std::string& AsString(const Json& j);
// Elements of an array, members of an object (0 for anything else).
size_t Size(const Json& j);
const Json& At(const Json& array, size_t index);
const Json* Find(const Json& object, std::string_view key);  // null when absent
void ForEachMember(const Json& object,
                   const std::function<void(const std::string&, const Json&)>& visit);

// ---- building ----
void SetNull(Json& j);
void SetBool(Json& j, bool v);
void SetInt(Json& j, int64_t v);
void SetUnsigned(Json& j, uint64_t v);
void SetDouble(Json& j, double v);
// A float goes out as its shortest decimal text (0.1f as 0.1, not 0.100000001490116).
void SetFloat(Json& j, float v);
void SetString(Json& j, std::string_view v);
void MakeArray(Json& j);
Json& Append(Json& array);  // a new null element at the end
void MakeObject(Json& j);
Json& Member(Json& object, std::string_view key);  // created as null when absent
void Assign(Json& to, const Json& from);

// ---- compact text written straight into a string ----
// Each appends the same text Dump would write for the value, without building a document,
// so a string kept from one write to the next makes no allocation once it is long enough.
void AppendNull(std::string& out);
void AppendBool(std::string& out, bool v);
void AppendInt(std::string& out, int64_t v);
void AppendUnsigned(std::string& out, uint64_t v);
void AppendDouble(std::string& out, double v);  // null when not finite
void AppendFloat(std::string& out, float v);    // as SetFloat stores it
void AppendString(std::string& out, std::string_view v);
// A value that has no direct writer: built as a document and dumped onto out.
void AppendBuilt(std::string& out, const std::function<void(Json&)>& build);

// ---- whole documents ----
// Builds a value and returns its compact text.
std::string DumpBuilt(const std::function<void(Json&)>& build);
// Parses text and hands the value to read; false (with error filled) on malformed text or
// when read throws.
bool ParseInto(std::string_view text, const std::function<void(const Json&)>& read,
               std::string* error = nullptr);

}  // namespace engine::json
