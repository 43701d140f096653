#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Database.h"

namespace redslice::backend {

// One numbered step of the schema, in SQL both storages run (see InDialect).
struct Migration {
  std::int64_t number = 0;
  std::string_view sql;
};

// Every migration, oldest first; the last number is the schema this binary writes.
const std::vector<Migration>& Migrations();

// Brings `database` to the newest schema in one job. A database already past it (written by a
// newer backend), or one holding other tables, is refused with StoreError.
void Migrate(Database& database);

}  // namespace redslice::backend
