#pragma once
// Base of every config record (one row of a table under "Configs/").
#include <string>
#include <vector>

#include "engine/json/JsonFwd.h"

namespace engine::json {
template <class T>
class FieldList;
}

struct ConfigBase {};

// The row-names a table must hold (the game looks them up by name); "" when all are there.
template <class Row>
std::string MissingNames(const std::vector<Row>& rows, std::string Row::*name,
                         const std::vector<std::string>& required) {
  std::string missing;
  for (const std::string& wanted : required) {
    bool found = false;
    for (const Row& row : rows) found = found || row.*name == wanted;
    if (!found) missing += (missing.empty() ? "\"" : ", \"") + wanted + "\"";
  }
  return missing.empty() ? "" : "no row for " + missing;
}
