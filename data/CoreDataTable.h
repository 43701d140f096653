#pragma once
// The save's CoreData: manager class name → that manager's record as JSON text. Keys keep
// the order they were first added in (the file lists them so), a replaced entry keeps its
// place.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CoreDataTable {
 public:
  using Entry = std::pair<std::string, std::string>;

  const std::string* Find(std::string_view key) const;
  void Set(std::string_view key, std::string text);
  // Set by copy into the entry's own storage (a record written again at each save reuses it).
  void Assign(std::string_view key, std::string_view text);
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  size_t Count() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  bool operator==(const CoreDataTable&) const = default;

 private:
  std::vector<Entry> entries_;  // a handful of managers: a scan beats a map
};
