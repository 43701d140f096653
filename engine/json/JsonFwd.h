#pragma once
// Light header: names the JSON value type without pulling in the whole library.
#include <nlohmann/json_fwd.hpp>

namespace engine::json {
using Json = nlohmann::ordered_json;
}
