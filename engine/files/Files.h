#pragma once
// The persistent data folder and whole-file reading and writing. Writes are atomic: the
// data goes to a temporary file beside the target, is flushed to disk, then renamed over the
// target, so a crash mid-write leaves either the old or the new file, never a torn one.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
 public:
  // The folder that survives restarts (the launcher sets it; created on first use).
  static const std::string& DataFolder();
  static void SetDataFolder(std::string path);
  static std::string DataPath(std::string_view fileName);
  // Takes the data folder for this process: an exclusive lock on its lock file, held until the
  // process ends (the system drops it on any exit, so a crash leaves nothing stale). False
  // when another process holds it; `holder` then gets that process's id as it wrote it.
  static bool LockDataFolder(std::string* holder = nullptr);
  // The folder of the running executable ("" when the system does not say).
  static std::string ExecutableFolder();

  static bool Exists(const std::string& path);
  static std::optional<std::string> ReadAll(const std::string& path);
  // Returns false (and logs) when the file could not be written; the previous file is intact.
  // `reason`, when given, receives the system's reason for a failure.
  static bool WriteAtomic(const std::string& path, std::string_view data,
                          std::string* reason = nullptr);
  static bool Rename(const std::string& from, const std::string& to);
  // Makes the data folder's latest writes survive the process where the platform needs a step
  // for that: nothing on the desktop (WriteAtomic fsyncs); in the browser the folder as it is
  // now is stored in IndexedDB, in transactions begun and committed before the call returns,
  // so a page going away right after still keeps it. WriteAtomic and Rename call it; code
  // writing data files otherwise calls it after its write.
  static void Persist();
  static bool EnsureFolder(const std::string& path);

  // Test seam: the next WriteAtomic fails after the temporary file is written, before the
  // rename, as a crash or a full disk at that moment would.
  static void FailNextRenameForTesting();
};

}  // namespace engine
