/*
 * Reads, writes and deletes whole files, reporting failure through return values or not at all.
 */
#include "data/FileUtils.h"

#include <filesystem>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

std::optional<std::string> FileUtils::CreateFile(const std::string& fileName,
                                                 std::string_view data) {
  std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  // A bare file name such as "a.json" has an empty parent path, so there is no folder to create.
  if (!engine::Files::Exists(fileName) && !folder.empty()) engine::Files::EnsureFolder(folder);
  if (!engine::Files::WriteAtomic(fileName, data)) {
    engine::Log::Info("FileWrite Error: cannot write {}; the previous file is kept", fileName);
    return std::nullopt;
  }
  return fileName;
}

// A missing, unreadable or empty file gives "" alike; ReadFileBytes tells them apart.
std::string FileUtils::ReadFile(const std::string& fileName) {
  return ReadFileBytes(fileName).value_or("");
}

std::optional<std::string> FileUtils::ReadFileBytes(const std::string& fileName) {
  if (!engine::Files::Exists(fileName)) return std::nullopt;
  return engine::Files::ReadAll(fileName);
}

void FileUtils::DeleteFile(const std::string& fileName) {
  // With an error code remove does not throw, and the result is ignored.
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
}
