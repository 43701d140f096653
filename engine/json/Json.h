#pragma once
// Parsing and writing helpers that never throw: bad text becomes an error message, and
// invalid UTF-8 in a value is replaced instead of aborting the writer.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/json/JsonFwd.h"

namespace engine::json {

// Returns false and fills error (when given) on malformed text.
bool Parse(std::string_view text, Json& out, std::string* error = nullptr);
// Compact UTF-8 text (no spaces, non-ASCII kept as UTF-8).
std::string Dump(const Json& value);
// Indented text, for files people read.
std::string DumpPretty(const Json& value);

}  // namespace engine::json
