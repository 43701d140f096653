#pragma once
// One singleton per record type: a table is read from its text resource on first use and kept
// for the run. A table that cannot be read, or rows that the game could not use, are logged as
// errors naming the file; such a table comes back empty (or without those rows), never as a
// crash.
#include <map>
#include <string>
#include <vector>

#include "core/Manager.h"

// Reads the rows of one table; defined for the config records in ConfigTable.cpp.
template <class T>
std::vector<T> LoadConfigTable(const std::string& path);

template <class T>
class ConfigManager : public Manager<ConfigManager<T>> {
 public:
  // All rows of the table at path, in file order; the same list on every call.
  const std::vector<T>& operator[](const std::string& path) {
    auto it = m_ConfigMap.find(path);
    if (it == m_ConfigMap.end()) it = m_ConfigMap.emplace(path, LoadConfig(path)).first;
    return it->second;
  }

  // The first row, in file order, that predicate accepts; null when none does.
  template <class Predicate>
  const T* GetConfig(const std::string& path, Predicate predicate) {
    for (const T& row : (*this)[path])
      if (predicate(row)) return &row;
    return nullptr;
  }

 private:
  static std::vector<T> LoadConfig(const std::string& path) { return LoadConfigTable<T>(path); }

  std::map<std::string, std::vector<T>> m_ConfigMap;
};
