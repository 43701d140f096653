/*
 * Makes CoreData keys from type names and sets unreadable records aside.
 */
#include "data/CoreRecord.h"

#include "core/TimeUtils.h"
#include "data/PlayerData.h"
#include "engine/log/Log.h"

// "a::b::LevelData" gives "LevelData".
std::string CoreDataKey(const std::string& typeName) {
  size_t colon = typeName.rfind("::");
  return colon == std::string::npos ? typeName : typeName.substr(colon + 2);
}

void KeepUnreadableCoreRecord(PlayerData& player, const std::string& key, const std::string& text,
                              const std::string& error) {
  const std::string kept = key + ".unreadable-" + std::to_string(TimeUtils::NowMilliseconds());
  // Set takes its text by value, which matters because text may refer to an entry of this same
  // table.
  player.CoreData.Set(kept, text);
  engine::Log::Error("CoreData \"{}\": the record cannot be read ({}); it is kept as \"{}\"", key,
                     error, kept);
}
