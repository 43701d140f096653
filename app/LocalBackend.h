#pragma once
// The local reference backend for a game started as a player starts it (the desktop's menu, or
// `redslice` with no --backend): when no backend the game can log in to answers at the default
// address, the launcher starts the `redslice-backend` installed beside it, on a free loopback
// port with its database (and so its key) in the data folder, and stops it when the game ends.
// Its output is added to "backend.log" in the data folder, readable by the player alone.
#include <sys/types.h>

#include <memory>
#include <string>

class LocalBackend {
 public:
  // The database the launcher's backend keeps in the data folder; the backend makes its key
  // beside it, "<database>.key".
  static constexpr const char* DatabaseName = "backend.db";

  // Null when a backend answers at `defaultUrl` and the game holds a key (`haveKey`) or the
  // data folder holds the backend's, when the address is not this machine's, or when none could
  // be started (logged; the login then fails as with the backend down).
  static std::unique_ptr<LocalBackend> StartUnlessOneAnswers(const std::string& defaultUrl,
                                                             bool haveKey);
  LocalBackend(pid_t pid, std::string url) : m_Pid(pid), m_Url(std::move(url)) {}
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;
  ~LocalBackend();

  // Its base address, ending in "/".
  const std::string& Url() const { return m_Url; }

 private:
  pid_t m_Pid;
  std::string m_Url;
};
