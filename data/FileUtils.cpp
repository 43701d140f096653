/*
 * Reads, writes and deletes whole files through engine::Files and std::filesystem, with an empty
 * optional marking a failed write or a missing file.
 */
#include "data/FileUtils.h"

#include <filesystem>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

std::optional<std::string> FileUtils::CreateFile(const std::string& fileName,
                                                 std::string_view data) {
  if (!engine::Files::Exists(fileName)) {
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    // A bare file name has an empty parent path, hence no folder to make.
    if (!folder.empty()) engine::Files::EnsureFolder(folder);
  }
  std::string reason;
  if (!engine::Files::WriteAtomic(fileName, data, &reason)) {
    // Deliberately at info level: the save's own line, kept as the game has always logged it,
    // beside the files module's error line.
    engine::Log::Info("FileWrite Error: {} ({}); the previous file is kept", reason, fileName);
    return std::nullopt;
  }
  return fileName;
}

// A missing file and an empty one both give ""; ReadFileBytes tells them apart.
std::string FileUtils::ReadFile(const std::string& fileName) {
  return ReadFileBytes(fileName).value_or("");
}

std::optional<std::string> FileUtils::ReadFileBytes(const std::string& fileName) {
  if (!engine::Files::Exists(fileName)) return std::nullopt;
  return engine::Files::ReadAll(fileName);
}

void FileUtils::DeleteFile(const std::string& fileName) {
  // With the error_code overload a failed removal doesn't throw.
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
}
