#include "data/CoreRecord.h"

#include "engine/log/Log.h"

std::string CoreDataKey(const std::string& typeName) {
  size_t colon = typeName.rfind("::");
  return colon == std::string::npos ? typeName : typeName.substr(colon + 2);
}

void LogUnreadableCoreRecord(const std::string& key, const std::string& error) {
  engine::Log::Error("CoreData \"{}\": the record cannot be read, starting afresh: {}", key, error);
}
