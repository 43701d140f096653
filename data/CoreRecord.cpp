#include "data/CoreRecord.h"

#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/FileUtils.h"
#include "engine/log/Log.h"

std::string CoreDataKey(const std::string& typeName) {
  size_t colon = typeName.rfind("::");
  return colon == std::string::npos ? typeName : typeName.substr(colon + 2);
}

// The next save writes the fresh record under the key, so the old text must live elsewhere.
void KeepUnreadableCoreRecord(const std::string& key, const std::string& text,
                              const std::string& error) {
  const std::string kept = ConstValue::Path_Data_PlayerData + "." + key + ".corrupt-" +
                           std::to_string(TimeUtils::NowMilliseconds());
  const bool saved = !ConstValue::Path_Data_PlayerData.empty() && FileUtils::CreateFile(kept, text);
  engine::Log::Error("CoreData \"{}\": the record cannot be read ({}), {} {}; starting afresh", key,
                     error, saved ? "kept as" : "could not be kept as", kept);
}
