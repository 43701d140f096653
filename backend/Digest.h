#pragma once

#include <string>
#include <string_view>

namespace redslice::backend {

// Lower-case hex SHA-256. Login codes and risk tokens are kept only in this form: the database
// needs to recognise them again, never to read them back.
std::string Sha256Hex(std::string_view text);

}  // namespace redslice::backend
