/*
 * Scans the entry vector for an exact key match; writes replace a match in place and append
 * otherwise, so keys stay unique.
 */
#include "data/CoreDataTable.h"

// The pointer is into entries_, so a later append may invalidate it.
const std::string* CoreDataTable::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

void CoreDataTable::Assign(std::string_view key, std::string_view text) {
  for (Entry& e : entries_) {
    if (e.first == key) {
      e.second.assign(text);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::string(text));
}

void CoreDataTable::Set(std::string_view key, std::string text) {
  for (Entry& e : entries_) {
    if (e.first == key) {
      e.second = std::move(text);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(text));
}
