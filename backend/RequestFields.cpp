/*
 * Reads single members out of a parsed request and throws BadRequest, with the member's name as
 * its text, when one does not fit. RequireUid builds on RequireInt and RequireText on
 * OptionalText, so each type check exists once.
 */
#include "RequestFields.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace redslice::backend {

namespace {

[[noreturn]] void Reject(std::string_view name) {
  throw BadRequest(std::string(name));
}

}  // namespace

std::int64_t RequireInt(const Json& request, std::string_view name, std::int64_t min,
                        std::int64_t max) {
  const auto it = request.find(name);
  if (it == request.end() || !it->is_number_integer()) Reject(name);
  // An unsigned value above the signed maximum must go before the conversion, which would turn it
  // negative: 2^63 would read as the lowest 64-bit number.
  if (it->is_number_unsigned() &&
      it->get<std::uint64_t>() >
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    Reject(name);
  }
  const auto value = it->get<std::int64_t>();
  if (value < min || value > max) Reject(name);
  return value;
}

std::int64_t RequireUid(const Json& request) {
  return RequireInt(request, "uid", 1);
}

std::string RequireText(const Json& request, std::string_view name, std::size_t maxBytes) {
  std::string text = OptionalText(request, name, maxBytes);
  if (text.empty()) Reject(name);
  return text;
}

std::string OptionalText(const Json& request, std::string_view name, std::size_t maxBytes) {
  const auto it = request.find(name);
  if (it == request.end() || it->is_null()) return {};
  if (!it->is_string() || it->get_ref<const std::string&>().size() > maxBytes) Reject(name);
  return it->get<std::string>();
}

}  // namespace redslice::backend
