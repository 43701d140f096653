#pragma once
// Throwaway PostgreSQL clusters for tests and load runs: initdb in a fresh temporary folder,
// the server on a free loopback port (and a socket in that folder), run as "nobody" when the
// tests run as root (PostgreSQL refuses to run as root), stopped and removed when this goes.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class TestPostgres {
 public:
  // Lines added to postgresql.conf beside the defaults the helper sets.
  using Settings = std::vector<std::string>;

  // A new cluster, started. Returns nothing, with `error` set, when PostgreSQL is missing or
  // does not start.
  static std::unique_ptr<TestPostgres> Create(const Settings& settings, std::string& error);
  // A streaming standby of `primary` (pg_basebackup), started and following it under
  // `name` (its application_name, for synchronous_standby_names).
  static std::unique_ptr<TestPostgres> CreateStandby(const TestPostgres& primary,
                                                     const std::string& name, std::string& error);
  // Takes over a running cluster left by an earlier process (see Release).
  static std::unique_ptr<TestPostgres> Adopt(const std::filesystem::path& dir, int port);
  ~TestPostgres();
  TestPostgres(const TestPostgres&) = delete;
  TestPostgres& operator=(const TestPostgres&) = delete;

  int Port() const { return m_Port; }
  const std::filesystem::path& Dir() const { return m_Dir; }
  // "postgresql://redslice@127.0.0.1:PORT/DATABASE".
  std::string Uri(const std::string& database = "postgres") const;
  // Runs `sql` with psql on `database`; false (and the output in `error`) when it fails.
  bool Sql(const std::string& sql, std::string& error,
           const std::string& database = "postgres") const;
  // psql's unaligned output of `sql`, trimmed; empty on failure.
  std::string Query(const std::string& sql, const std::string& database = "postgres") const;
  // A fresh, empty database; false when it cannot be made.
  bool CreateDatabase(const std::string& name, std::string& error) const;
  void DropDatabase(const std::string& name) const;

  // The postmaster's process id (from postmaster.pid), 0 when it is not running.
  pid_t ServerPid() const;
  // SIGKILL to the postmaster: the primary lost at once, as a power cut would.
  void Kill();
  // Turns a standby into a primary and waits until it accepts writes.
  bool Promote(std::string& error);
  // pg_ctl stop -m immediate; the folder stays until this goes.
  void Stop();
  // Leaves the cluster running and its folder in place when this goes (a ctest fixture that
  // starts it in one process and stops it in another).
  void Release() { m_Released = true; }

  // Runs `args` (the program first, found in PostgreSQL's bin folder when it is one of its
  // tools) as the cluster's user, with its output appended to `log`; returns the exit code.
  int RunAsOwner(const std::vector<std::string>& args, const std::filesystem::path& log) const;

 private:
  TestPostgres(std::filesystem::path dir, int port);
  bool Init(const Settings& settings, std::string& error);
  bool StartServer(std::string& error);

  std::filesystem::path m_Dir;
  int m_Port = 0;
  bool m_Released = false;
};

// The folder of PostgreSQL's programs (the newest installed), empty when none is.
std::filesystem::path PostgresBinDir();
// Starts `args` (the program first, looked up on PATH) with stdin from /dev/null and stdout
// and stderr appended to `log`; its process id, 0 when it cannot be started.
pid_t SpawnLogged(const std::vector<std::string>& args, const std::filesystem::path& log);
// A loopback TCP port nothing listens on right now.
int FreeLoopbackPort();

}  // namespace testing_support
