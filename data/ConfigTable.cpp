// Reading config tables: always from the built-in resource tree, whatever mode AssetManager
// is in. Shape faults make the table empty; rows the game could not use are left out.
#include <set>

#include "data/ADConfig.h"
#include "data/ADPriceConfig.h"
#include "data/ConfigManager.h"
#include "data/EntityConfig.h"
#include "data/LevelConfig.h"
#include "data/LuanchConfig.h"
#include "data/TaskConfig.h"
#include "data/TextConfig.h"
#include "engine/json/FieldList.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace {

// Each stage logs its own error and returns false. After a failed read rows may already hold some
// entries, so the caller must discard it.
template <class T>
bool ParseRows(const std::string& path, std::vector<T>& rows) {
  auto asset = engine::Resources::Load<engine::TextAsset>(path);
  if (!asset) {
    engine::Log::Error("config {}: the table is missing", path);
    return false;
  }
  engine::json::Json j;
  std::string error;
  if (!engine::json::Parse(asset->text, j, &error)) {
    engine::Log::Error("config {}: not JSON: {}", path, error);
    return false;
  }
  if (!j.is_array()) {
    engine::Log::Error("config {}: expected an array of rows, got {}", path, j.type_name());
    return false;
  }
  try {
    engine::json::Codec<std::vector<T>>::Read(j, rows, nullptr);
  } catch (const std::exception& e) {
    // The number comes from the rows already in the vector: with 4 there, the message names row 5.
    engine::Log::Error("config {}: row {}: {}", path, rows.size() + 1, e.what());
    return false;
  }
  return true;
}

// Why a row cannot be used: its own check, then a key seen before (consumers index by key).
template <class T>
std::string RowFault(const T& row, std::set<int64_t>& keys) {
  // Both checks are chosen at compile time, so a record type without Fault() or Key() simply skips
  // that one. Fault() goes first: a row it rejects never claims its key, and a later good row may
  // still use it.
  if constexpr (requires { row.Fault(); })
    if (std::string fault = row.Fault(); !fault.empty()) return fault;
  // insert reports false when the key is already in the set, so the first row with a key wins.
  if constexpr (requires { row.Key(); })
    if (!keys.insert(row.Key()).second) return "duplicate key " + std::to_string(row.Key());
  return "";
}

// Keeps file order, and the logged number is the place in the file. Keys 1, 2, 2, 3 log row 3 and
// keep rows 1, 2 and 4.
template <class T>
void LeaveOutFaultyRows(const std::string& path, std::vector<T>& rows) {
  std::set<int64_t> keys;
  std::vector<T> usable;
  usable.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string fault = RowFault(rows[i], keys);
    if (fault.empty()) {
      usable.push_back(std::move(rows[i]));
    } else {
      engine::Log::Error("config {}: row {} left out: {}", path, i + 1, fault);
    }
  }
  rows = std::move(usable);
}

}  // namespace

template <class T>
std::vector<T> LoadConfigTable(const std::string& path) {
  std::vector<T> rows;
  if (!ParseRows(path, rows)) return {};
  LeaveOutFaultyRows(path, rows);
  // Runs on the rows that are left, and its fault is only logged: the table is still returned.
  if constexpr (requires { T::TableFault(rows); })
    if (std::string fault = T::TableFault(rows); !fault.empty())
      engine::Log::Error("config {}: {}", path, fault);
  // Reached for an empty array too, but not after a failed parse, which has logged its own error.
  if (rows.empty()) engine::Log::Error("config {}: the table has no usable rows", path);
  return rows;
}

// The header only declares the template, so a new record type needs its line here to link.
template std::vector<EntityConfig> LoadConfigTable(const std::string&);
template std::vector<LuanchConfig> LoadConfigTable(const std::string&);
template std::vector<LevelConfig> LoadConfigTable(const std::string&);
template std::vector<TaskConfig> LoadConfigTable(const std::string&);
template std::vector<ADConfig> LoadConfigTable(const std::string&);
template std::vector<ADPriceConfig> LoadConfigTable(const std::string&);
template std::vector<TextConfig> LoadConfigTable(const std::string&);
