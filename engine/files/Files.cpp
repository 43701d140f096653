#include "engine/files/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/log/Log.h"

namespace engine {
namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

bool& FailRename() {
  static bool fail = false;
  return fail;
}

std::string DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/redslice";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/redslice";
  return "redslice-data";
}

bool WriteFailed(const std::string& path, int error, std::string* reason) {
  const char* text = std::strerror(error ? error : EIO);
  Log::Error("files: cannot write {}: {}", path, text);
  if (reason) *reason = text;
  return false;
}

// write may take only part of the data, so the loop goes on from done. An interrupted call is
// retried, and a zero result fails instead of looping forever.
bool WriteFully(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const std::string& Files::DataFolder() {
  std::string& folder = Folder();
  if (folder.empty()) SetDataFolder(DefaultDataFolder());
  return folder;
}

void Files::SetDataFolder(std::string path) {
  Folder() = std::move(path);
  EnsureFolder(Folder());
}

std::string Files::DataPath(std::string_view fileName) {
  return DataFolder() + "/" + std::string(fileName);
}

bool Files::LockDataFolder(std::string* holder) {
  static int held = -1;
  // A second call succeeds at once; flock on a newly opened descriptor would clash with the one
  // already held here.
  if (held >= 0) return true;
  const std::string path = DataPath("redslice.lock");
  // Opened without O_TRUNC: the lock is not ours yet, and truncating would wipe the holder's id
  // that is read below.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A folder we cannot even create a file in fails at its first save anyway; say so there.
    Log::Warning("files: cannot open the lock file {}: {}", path, std::strerror(errno));
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (holder) *holder = ReadAll(path).value_or("");
    ::close(fd);
    return false;
  }
  const std::string pid = std::to_string(::getpid());
  if (::ftruncate(fd, 0) != 0 || !WriteFully(fd, pid))
    Log::Warning("files: cannot write the lock file {}", path);
  // Kept open, since closing the descriptor would drop the lock.
  held = fd;
  return true;
}

std::string Files::ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool Files::Exists(const std::string& path) {
  // stat on the text itself: a filesystem path made of it would be a copy.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::EnsureFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) Log::Error("files: cannot create folder {}: {}", path, ec.message());
  return !ec;
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Sized once from the file's length: a stream buffer grown by doubling holds up to twice the
  // file while it reads (megabytes for a music track). Files whose length says nothing (a
  // /proc file) or that change under the read go the stream's way.
  if (in.seekg(0, std::ios::end)) {
    if (const std::streamoff size = in.tellg(); size > 0 && in.seekg(0)) {
      std::string text(size_t(size), '\0');
      // The peek must hit the end: a file that grew since it was measured goes to the slower path,
      // as does a short read.
      if (in.read(text.data(), size) && in.peek() == std::ifstream::traits_type::eof()) return text;
    }
  }
  // The attempt above may have left the fail bit set, which would make the next seekg fail.
  in.clear();
  if (!in.seekg(0)) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets the fail bit on buffer, not on in, so it comes back as an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(buffer).str();
}

bool Files::WriteAtomic(const std::string& path, std::string_view data, std::string* reason) {
  // Kept for the thread's later writes (the save is written again and again to one path).
  thread_local std::string temp;
  temp.assign(path).append(".tmp");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return WriteFailed(path, errno, reason);
  bool ok = WriteFully(fd, data) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::exchange(FailRename(), false)) {
    savedErrno = EIO;
    ok = false;
  }
  if (!ok || !Rename(temp, path)) {
    if (ok) savedErrno = errno;
    ::unlink(temp.c_str());
    return WriteFailed(path, savedErrno, reason);
  }
  return true;
}

bool Files::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  Persist();
  return true;
}

void Files::FailNextRenameForTesting() {
  FailRename() = true;
}

}  // namespace engine
