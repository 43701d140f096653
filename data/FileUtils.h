#pragma once
// Whole-file helpers for the save. Writes are atomic: a failed write leaves the previous file.
#include <optional>
#include <string>
#include <string_view>

class FileUtils {
 public:
  // Creates the folder when the file is new, then writes data in place of any content.
  // Returns fileName, or nothing (logged "FileWrite Error: ...") when it could not be written.
  static std::optional<std::string> CreateFile(const std::string& fileName, std::string_view data);
  // "" when the file does not exist.
  static std::string ReadFile(const std::string& fileName);
  // Nothing when the file does not exist or cannot be read.
  static std::optional<std::string> ReadFileBytes(const std::string& fileName);
  static void DeleteFile(const std::string& fileName);
};
