/*
 * Drives PostgreSQL through its own command-line tools: creating, starting, promoting and querying
 * a cluster each spawn a program, judge it by its exit code and, where there is an `error` to
 * fill, put the logged output there. Create and CreateStandby follow the same order (folder, data
 * directory, Init, StartServer) and differ in how the data directory is filled. Tools that work on
 * the data directory go through RunAsOwner, while psql runs as the calling user and connects over
 * TCP. The object owns server and folder until Release is called.
 */
#include "tests/support/TestPostgres.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// The cluster's owner when the tests run as root: PostgreSQL will not run as root.
constexpr const char* kOwner = "nobody";
constexpr const char* kUser = "redslice";
constexpr int kStartAttempts = 5;

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Runs `args` to the end with its output appended to `log`; the exit code.
int Run(const std::vector<std::string>& args, const std::filesystem::path& log) {
  const pid_t pid = SpawnLogged(args, log);
  // 127 is the shell's code for a command that cannot be run. A child ended by a signal gives 128
  // plus its number, as in a shell: SIGKILL (9) gives 137.
  if (pid <= 0) return 127;
  int status = 0;
  // A signal can interrupt the wait; without the retry `status` would still be 0 and read as
  // success.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::filesystem::path MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "redslice-pg.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  // mkdtemp opens the folder to its creator alone, and initdb, run as kOwner, has to create "data"
  // inside it.
  if (RunningAsRoot()) {
    if (const passwd* owner = ::getpwnam(kOwner)) {
      if (::chown(pattern.c_str(), owner->pw_uid, owner->pw_gid) != 0) return {};
    }
  }
  return pattern;
}

}  // namespace

// Does not wait for the child: the caller has to reap it, as Run does.
pid_t SpawnLogged(const std::vector<std::string>& args, const std::filesystem::path& log) {
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which outlive the spawn; posix_spawnp does not
  // modify them.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The actions run in the order they were added, so 1 is already the log when 2 becomes a copy of
  // it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number instead of setting errno, and `pid` means nothing unless
  // that is 0.
  return rc == 0 ? pid : 0;
}

std::filesystem::path PostgresBinDir() {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  // With `error` passed, a missing folder gives an empty range instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
    if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path());
  }
  if (found.empty()) return {};
  // Version folders are whole numbers: the longest name, then the greatest, is the newest.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const auto x = a.filename().string(), y = b.filename().string();
    // As text "9" would sort after "16"; comparing lengths first puts it before.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  return found.back() / "bin";
}

int FreeLoopbackPort() {
  // The address leaves the port at 0, which asks the system to pick a free one; getsockname then
  // tells which. The socket is closed before returning, so nothing reserves the port for the
  // caller. 0 means failure.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

TestPostgres::TestPostgres(std::filesystem::path dir, int port)
    : m_Dir(std::move(dir)), m_Port(port) {}

TestPostgres::~TestPostgres() {
  if (m_Released) return;
  // The server goes first: pg_ctl finds it through files in the folder removed next.
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(m_Dir, ignored);
}

// Checks nothing and starts nothing. The result owns the cluster as a created one does, so its
// destructor stops the server and deletes the folder unless Release is called.
std::unique_ptr<TestPostgres> TestPostgres::Adopt(const std::filesystem::path& dir, int port) {
  return std::unique_ptr<TestPostgres>(new TestPostgres(dir, port));
}

std::string TestPostgres::Uri(const std::string& database) const {
  // No password is needed, since initdb sets up the cluster with "-A trust".
  return "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(m_Port) + "/" +
         database;
}

int TestPostgres::RunAsOwner(const std::vector<std::string>& args,
                             const std::filesystem::path& log) const {
  std::vector<std::string> command;
  // The "--" ends runuser's own options, so those that follow reach the tool.
  if (RunningAsRoot()) command = {"runuser", "-u", kOwner, "--"};
  const auto tool = PostgresBinDir() / args.front();
  // A program that is not in PostgreSQL's folder keeps its plain name and is looked up on PATH.
  command.push_back(std::filesystem::exists(tool) ? tool.string() : args.front());
  command.insert(command.end(), args.begin() + 1, args.end());
  return Run(command, log);
}

std::unique_ptr<TestPostgres> TestPostgres::Create(const Settings& settings, std::string& error) {
  if (PostgresBinDir().empty()) {
    error = "PostgreSQL is not installed (scripts/setup installs it)";
    return nullptr;
  }
  auto cluster = std::unique_ptr<TestPostgres>(new TestPostgres(MakeFolder(), 0));
  if (cluster->m_Dir.empty()) {
    error = "cannot make a folder for the cluster";
    return nullptr;
  }
  const auto log = cluster->m_Dir / "initdb.log";
  // No fsync while the empty cluster is written: it is thrown away if this run dies.
  if (cluster->RunAsOwner({"initdb", "-D", (cluster->m_Dir / "data").string(), "-A", "trust", "-U",
                           kUser, "-E", "UTF8", "--locale=C", "--no-sync"},
                          log) != 0) {
    error = "initdb failed: " + ReadText(log);
    return nullptr;
  }
  if (!cluster->Init(settings, error) || !cluster->StartServer(error)) return nullptr;
  return cluster;
}

bool TestPostgres::Init(const Settings& settings, std::string& error) {
  // Appended, because PostgreSQL takes the last value of a repeated setting. The caller's lines
  // come after the defaults here, so "max_connections = 50" in `settings` beats the 300.
  std::ofstream conf(m_Dir / "data" / "postgresql.conf", std::ios::app);
  conf << "\nlisten_addresses = '127.0.0.1'\n"
       << "unix_socket_directories = '" << m_Dir.string() << "'\n"
       << "max_connections = 300\n";
  for (const auto& line : settings) conf << line << "\n";
  if (!conf) error = "cannot write postgresql.conf";
  return static_cast<bool>(conf);
}

bool TestPostgres::StartServer(std::string& error) {
  const auto log = m_Dir / "server.log";
  // The port is passed on the server's command line, not written to the configuration, so each
  // attempt can try another. With -w, pg_ctl reports success only once the server is up.
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    // The port is free when chosen; another program may take it before the server binds.
    m_Port = FreeLoopbackPort();
    if (RunAsOwner({"pg_ctl", "-D", (m_Dir / "data").string(), "-l", log.string(), "-w", "-t", "60",
                    "-o", "-p " + std::to_string(m_Port), "start"},
                   m_Dir / "pg_ctl.log") == 0) {
      return true;
    }
  }
  error = "the PostgreSQL server did not start: " + ReadText(log);
  return false;
}

std::unique_ptr<TestPostgres> TestPostgres::CreateStandby(const TestPostgres& primary,
                                                          const std::string& name,
                                                          std::string& error) {
  auto standby = std::unique_ptr<TestPostgres>(new TestPostgres(MakeFolder(), 0));
  if (standby->m_Dir.empty()) {
    error = "cannot make a folder for the standby";
    return nullptr;
  }
  const auto log = standby->m_Dir / "basebackup.log";
  if (standby->RunAsOwner({"pg_basebackup", "-h", "127.0.0.1", "-p", std::to_string(primary.Port()),
                           "-U", kUser, "-D", (standby->m_Dir / "data").string(), "-R", "-X",
                           "stream", "--checkpoint=fast", "--no-sync"},
                          log) != 0) {
    error = "pg_basebackup failed: " + ReadText(log);
    return nullptr;
  }
  // The copy holds the primary's settings; these lines come later and win.
  std::ofstream conf(standby->m_Dir / "data" / "postgresql.auto.conf", std::ios::app);
  // pg_basebackup's -R has already written a primary_conninfo here; this one replaces it to add
  // the application_name.
  conf << "primary_conninfo = 'host=127.0.0.1 port=" << primary.Port() << " user=" << kUser
       << " application_name=" << name << "'\n";
  // Closing flushes the lines to disk before the server reads them.
  conf.close();
  // The copied postgresql.conf still names the primary's socket folder; Init appends the standby's
  // own.
  if (!standby->Init({}, error) || !standby->StartServer(error)) return nullptr;
  return standby;
}

bool TestPostgres::Sql(const std::string& sql, std::string& error,
                       const std::string& database) const {
  // The process id keeps processes that share an adopted cluster out of each other's log.
  const auto log = m_Dir / ("psql-" + std::to_string(::getpid()) + ".log");
  // Run appends, so an old log would end up in this call's error text.
  std::filesystem::remove(log);
  const int rc = Run({(PostgresBinDir() / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1",
                      "-d", Uri(database), "-c", sql},
                     log);
  if (rc != 0) error = ReadText(log);
  std::error_code ignored;
  std::filesystem::remove(log, ignored);
  return rc == 0;
}

std::string TestPostgres::Query(const std::string& sql, const std::string& database) const {
  std::string output = (m_Dir / "query.XXXXXX").string();
  // Makes a file of its own for each call, so concurrent queries do not mix. Only the name is
  // needed: Run opens the file again.
  const int fd = ::mkstemp(output.data());
  if (fd < 0) return {};
  ::close(fd);
  // -A and -t leave the bare value, such as the "f" that Promote compares with.
  const int rc = Run({(PostgresBinDir() / "psql").string(), "-X", "-q", "-A", "-t", "-d",
                      Uri(database), "-c", sql},
                     output);
  std::string text = rc == 0 ? Trimmed(ReadText(output)) : std::string();
  std::filesystem::remove(output);
  return text;
}

bool TestPostgres::CreateDatabase(const std::string& name, std::string& error) const {
  // template0 holds nothing added locally and accepts no connections; a template that is in use
  // would make the command fail.
  return Sql("CREATE DATABASE \"" + name + "\" TEMPLATE template0", error);
}

void TestPostgres::DropDatabase(const std::string& name) const {
  std::string ignored;
  // FORCE ends sessions still open on the database, which would otherwise block the drop. The
  // command runs from the default "postgres" database, since the current one cannot be dropped.
  Sql("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)", ignored);
}

pid_t TestPostgres::ServerPid() const {
  // The first line of postmaster.pid is the process id. Without the file the read fails and the
  // result is 0.
  std::ifstream file(m_Dir / "data" / "postmaster.pid");
  pid_t pid = 0;
  file >> pid;
  return file ? pid : 0;
}

void TestPostgres::Kill() {
  if (const pid_t pid = ServerPid()) ::kill(pid, SIGKILL);
}

bool TestPostgres::Promote(std::string& error) {
  if (RunAsOwner({"pg_ctl", "-D", (m_Dir / "data").string(), "-w", "-t", "60", "promote"},
                 m_Dir / "pg_ctl.log") != 0) {
    error = "pg_ctl promote failed: " + ReadText(m_Dir / "pg_ctl.log");
    return false;
  }
  // Query gives an empty string on failure, which counts as not ready yet. 600 polls, 100 ms
  // apart, allow at least a minute.
  for (int i = 0; i < 600; ++i) {
    if (Query("SELECT pg_is_in_recovery()") == "f") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  error = "the promoted standby still does not accept writes";
  return false;
}

void TestPostgres::Stop() {
  // Nothing to stop, for example when initdb failed and the destructor cleans up.
  if (ServerPid() == 0) return;
  // An immediate stop skips the shutdown checkpoint, and -w waits until the server is gone.
  RunAsOwner({"pg_ctl", "-D", (m_Dir / "data").string(), "-m", "immediate", "-w", "stop"},
             m_Dir / "pg_ctl.log");
}

}  // namespace testing_support
