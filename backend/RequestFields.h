#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace redslice::backend {

// A request member that is missing, of the wrong type or out of range. `what()` names the
// member, so the error reply says which one.
class BadRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Json = nlohmann::ordered_json;

// A JSON integer (not a float, not a string, not a bool) in [min, max].
std::int64_t RequireInt(const Json& request, std::string_view name, std::int64_t min = 0,
                        std::int64_t max = std::numeric_limits<std::int64_t>::max());
// The account id every request but the logins carries: a positive integer.
std::int64_t RequireUid(const Json& request);
// A non-empty string of at most `maxBytes`.
std::string RequireText(const Json& request, std::string_view name, std::size_t maxBytes);
// A string of at most `maxBytes`; missing or null reads as empty (the game sends unset
// strings as null).
std::string OptionalText(const Json& request, std::string_view name, std::size_t maxBytes);

}  // namespace redslice::backend
