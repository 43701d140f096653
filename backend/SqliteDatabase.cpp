#include "SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace redslice::backend {

namespace {

// Jobs committed together at most; more wait for the next commit.
constexpr std::size_t kMaxBatch = 512;
// WAL pages past which the checkpoint thread copies them back (SQLite's own default), and
// past which the writer does it itself, as SQLite would: the thread has fallen behind a WAL
// that only starts over once a checkpoint has copied all of it.
constexpr int kCheckpointPages = 1000;
constexpr int kWriterCheckpointPages = 16 * kCheckpointPages;

void BindAll(SqliteStatement& statement, std::initializer_list<SqlValue> params) {
  int index = 1;
  for (const auto& param : params) {
    if (const auto* number = std::get_if<std::int64_t>(&param)) {
      statement.Bind(index, *number);
    } else if (const auto* text = std::get_if<std::string>(&param)) {
      statement.Bind(index, *text);
    } else {
      statement.BindNull(index);
    }
    ++index;
  }
}

SqlRows ReadAll(SqliteStatement& statement, std::string_view sql) {
  SqlRows rows;
  while (statement.Step()) {
    std::vector<SqlValue> values;
    for (int column = 0; column < statement.ColumnCount(); ++column) {
      if (statement.ColumnIsNull(column)) {
        values.emplace_back(std::monostate{});
      } else if (statement.ColumnIsInteger(column)) {
        values.emplace_back(statement.ColumnInt(column));
      } else {
        values.emplace_back(statement.ColumnText(column));
      }
    }
    rows.emplace_back(std::move(values));
  }
  // Expected conflicts are written as ON CONFLICT clauses: one left is a fault of the checks
  // before it (a balance pushed below zero), never a normal refusal.
  if (statement.ConstraintFailed()) {
    throw SqliteError(fmt::format("constraint failed: {}", sql.substr(0, 60)));
  }
  return rows;
}

}  // namespace

// The transaction statements, prepared once.
struct SqliteDatabase::Control {
  explicit Control(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        rollback(db, "ROLLBACK"),
        savepoint(db, "SAVEPOINT job"),
        undoJob(db, "ROLLBACK TO job"),
        release(db, "RELEASE job") {}
  SqliteStatement begin, commit, rollback, savepoint, undoJob, release;
};

SqliteDatabase::SqliteDatabase(const std::string& path)
    : m_Name(path), m_Db(path), m_CheckpointDb(path, false) {
  m_Db.Exec("PRAGMA busy_timeout = 5000");
  m_SyncsWal = m_Db.QueryText("PRAGMA journal_mode = WAL") == "wal";
  // Money: a reply is sent only after its transaction is on disk. In WAL mode that fsync is
  // SyncWal's, off the writer's turn; without a WAL each commit syncs itself.
  m_Db.Exec(m_SyncsWal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
  m_Db.Exec("PRAGMA foreign_keys = ON");
  m_Control = std::make_unique<Control>(m_Db.Handle());
  if (m_SyncsWal) {
    // Replaces SQLite's checkpoint at commit, which would run on the writer's turn.
    sqlite3_wal_hook(m_Db.Handle(), &SqliteDatabase::OnWalCommit, this);
    m_Checkpointer = std::thread([this] { CheckpointLoop(); });
  }
  m_Syncer = std::thread([this] { SyncLoop(); });
  m_Writer = std::thread([this] { WriterLoop(); });
}

SqliteDatabase::~SqliteDatabase() {
  {
    std::lock_guard lock(m_QueueMutex);
    m_Stopping = true;
  }
  m_QueueReady.notify_all();
  m_Writer.join();
  // Every committed job is handed over by now: the syncer answers them all before it ends.
  {
    std::lock_guard lock(m_QueueMutex);
    m_SyncStopping = true;
  }
  m_SyncReady.notify_all();
  m_Syncer.join();
  if (m_Checkpointer.joinable()) {
    {
      std::lock_guard lock(m_CheckpointMutex);
      m_CheckpointStopping = true;
    }
    m_CheckpointReady.notify_all();
    m_Checkpointer.join();
  }
  if (m_WalFd >= 0) ::close(m_WalFd);
}

void SqliteDatabase::Prepare(std::vector<std::string> statements) {
  // On the writer thread, like every other use of the connection.
  Run([&] {
    for (const auto& sql : statements) {
      m_Statements.push_back(
          std::make_unique<SqliteStatement>(m_Db.Handle(), InDialect(sql, SqlDialect::Sqlite)));
    }
    return false;
  });
}

void SqliteDatabase::Run(const std::function<bool()>& body) {
  Job job;
  job.body = &body;
  std::unique_lock lock(m_QueueMutex);
  if (m_Stopping) throw SqliteError("the store is closing");
  m_Queue.push_back(&job);
  m_QueueReady.notify_one();
  lock.unlock();
  std::unique_lock wait(job.mutex);
  job.ready.wait(wait, [&] { return job.done; });
  if (job.error) std::rethrow_exception(job.error);
}

SqlRows SqliteDatabase::Execute(std::size_t index, std::initializer_list<SqlValue> params) {
  SqliteStatement& statement = *m_Statements.at(index);
  StatementScope scope(statement);
  BindAll(statement, params);
  return ReadAll(statement, "prepared statement");
}

// The store is in this process: nothing to save by waiting.
void SqliteDatabase::ExecuteLater(std::size_t index, std::initializer_list<SqlValue> params) {
  Execute(index, params);
}

SqlRows SqliteDatabase::ExecuteText(std::string_view sql) {
  SqliteStatement statement(m_Db.Handle(), InDialect(sql, SqlDialect::Sqlite));
  return ReadAll(statement, sql);
}

std::int64_t SqliteDatabase::SchemaVersion() {
  return m_Db.QueryInt("PRAGMA user_version");
}

void SqliteDatabase::SetSchemaVersion(std::int64_t version) {
  m_Db.Exec(fmt::format("PRAGMA user_version = {}", version));
}

bool SqliteDatabase::HasTables() {
  return m_Db.QueryInt("SELECT COUNT(*) FROM sqlite_master") > 0;
}

void SqliteDatabase::WriterLoop() {
  std::vector<Job*> batch;  // run in the open transaction, waiting for its commit
  std::vector<Job*> arrived;
  for (;;) {
    {
      std::unique_lock lock(m_QueueMutex);
      // While the syncer is busy the open transaction takes the jobs that arrive: one
      // commit, and one write of each page they share, for all that one fsync answers.
      m_QueueReady.wait(
          lock, [&] { return m_Stopping || !m_Queue.empty() || (!batch.empty() && !m_Syncing); });
      if (m_Queue.empty() && batch.empty()) return;  // stopping, and every job handed over
      while (!m_Queue.empty() && batch.size() + arrived.size() < kMaxBatch) {
        arrived.push_back(m_Queue.front());
        m_Queue.pop_front();
      }
    }
    if (!arrived.empty()) RunArrived(batch, arrived);
    if (batch.empty()) continue;
    bool commit = false;
    {
      std::lock_guard lock(m_QueueMutex);
      commit = !m_Syncing || m_Stopping || batch.size() >= kMaxBatch;
    }
    if (!commit) continue;
    Batch committed{std::move(batch), std::chrono::steady_clock::now()};
    batch.clear();
    Commit(committed.jobs);
    bool alone = false;
    {
      std::lock_guard lock(m_QueueMutex);
      alone = m_Queue.empty() && !m_Syncing;
    }
    if (alone) {
      // Nothing would run beside the fsync: the writer does it itself and spares its callers
      // the hand-over.
      SyncWal();
      Answer(committed, std::chrono::steady_clock::now());
    } else {
      HandOver(std::move(committed.jobs), committed.started);
    }
  }
}

void SqliteDatabase::RunArrived(std::vector<Job*>& batch, std::vector<Job*>& arrived) {
  if (batch.empty()) {
    try {
      StatementScope(m_Control->begin)->Step();
    } catch (...) {
      for (Job* job : arrived) job->error = std::current_exception();
      HandOver(std::move(arrived), std::chrono::steady_clock::now());
      arrived.clear();
      return;
    }
  }
  for (Job* job : arrived) RunInSavepoint(*job);
  batch.insert(batch.end(), arrived.begin(), arrived.end());
  arrived.clear();
}

void SqliteDatabase::Commit(std::vector<Job*>& batch) {
  try {
    StatementScope(m_Control->commit)->Step();
  } catch (...) {
    // Nothing of the batch is on disk: every job of it fails, kept or not.
    for (Job* job : batch) job->error = std::current_exception();
    try {
      StatementScope(m_Control->rollback)->Step();
    } catch (const SqliteError&) {
      // A failed commit may have rolled back already.
    }
  }
}

void SqliteDatabase::HandOver(std::vector<Job*> jobs,
                              std::chrono::steady_clock::time_point started) {
  {
    std::lock_guard lock(m_QueueMutex);
    m_Committed.push_back({std::move(jobs), started});
    m_Syncing = true;
  }
  m_SyncReady.notify_one();
}

void SqliteDatabase::SyncLoop() {
  std::vector<Batch> batches;
  for (;;) {
    {
      std::unique_lock lock(m_QueueMutex);
      m_SyncReady.wait(lock, [&] { return m_SyncStopping || !m_Committed.empty(); });
      if (m_Committed.empty()) return;
      batches.swap(m_Committed);
    }
    // One fsync covers every commit written before it: these batches and any earlier.
    SyncWal();
    const auto synced = std::chrono::steady_clock::now();
    for (const Batch& batch : batches) Answer(batch, synced);
    batches.clear();
    bool idle = false;
    {
      std::lock_guard lock(m_QueueMutex);
      idle = m_Committed.empty();
      if (idle) m_Syncing = false;
    }
    // The writer may be holding a transaction for this moment.
    if (idle) m_QueueReady.notify_one();
  }
}

void SqliteDatabase::Answer(const Batch& batch, std::chrono::steady_clock::time_point synced) {
  m_CommitSeconds.Observe(std::chrono::duration<double>(synced - batch.started).count());
  // Notified under its lock: the caller cannot return (and end the job) before.
  for (Job* job : batch.jobs) {
    std::lock_guard lock(job->mutex);
    job->done = true;
    job->ready.notify_one();
  }
}

void SqliteDatabase::SyncWal() {
  if (!m_SyncsWal) return;
  const char* wal = sqlite3_filename_wal(sqlite3_db_filename(m_Db.Handle(), "main"));
  struct stat onDisk {
  }, opened{};
  // No WAL yet: nothing was ever committed to one.
  if (::stat(wal, &onDisk) != 0 && errno == ENOENT) return;
  if (m_WalFd >= 0 && (::fstat(m_WalFd, &opened) != 0 || opened.st_ino != onDisk.st_ino ||
                       opened.st_dev != onDisk.st_dev)) {
    ::close(m_WalFd);
    m_WalFd = -1;
  }
  if (m_WalFd < 0) m_WalFd = ::open(wal, O_RDONLY | O_CLOEXEC);
  if (m_WalFd < 0 || ::fdatasync(m_WalFd) != 0) {
    // The commits are visible to later requests but may not be on disk, and cannot be taken
    // back: stopping answers none of them as done (a restart recovers what the disk holds).
    fmt::print(stderr, "[backend] cannot fsync '{}': {}; stopping\n", wal, std::strerror(errno));
    std::abort();
  }
}

int SqliteDatabase::OnWalCommit(void* self, sqlite3* db, const char*, int pages) {
  auto& database = *static_cast<SqliteDatabase*>(self);
  if (pages >= kWriterCheckpointPages) {
    // Busy (the thread is checkpointing) is fine: the next commit tries again.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  // Fewer pages than at the last request: the WAL started over.
  int& asked = database.m_PagesAtCheckpoint;
  if (pages < asked) asked = 0;
  if (pages - asked < kCheckpointPages) return SQLITE_OK;
  asked = pages;
  {
    std::lock_guard lock(database.m_CheckpointMutex);
    database.m_CheckpointWanted = true;
  }
  database.m_CheckpointReady.notify_one();
  return SQLITE_OK;
}

void SqliteDatabase::CheckpointLoop() {
  int lastCode = SQLITE_OK;
  bool reading = false;
  for (;;) {
    {
      std::unique_lock lock(m_CheckpointMutex);
      m_CheckpointReady.wait(lock, [&] { return m_CheckpointStopping || m_CheckpointWanted; });
      if (m_CheckpointStopping) return;
      m_CheckpointWanted = false;
    }
    // A connection checkpoints only a WAL it has opened, which its first read does (by now
    // the file is in WAL mode: its first commit is done).
    if (!reading) {
      m_CheckpointDb.QueryInt("SELECT COUNT(*) FROM sqlite_master");
      reading = true;
    }
    // Passive: copies the pages committed so far without holding up the writer; the WAL
    // starts over at the first commit after a checkpoint that copied all of it.
    const int code = sqlite3_wal_checkpoint_v2(m_CheckpointDb.Handle(), nullptr,
                                               SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (code != SQLITE_OK && code != SQLITE_BUSY && code != lastCode) {
      fmt::print(stderr, "[backend] checkpoint of '{}' failed: {}\n", m_Name,
                 sqlite3_errmsg(m_CheckpointDb.Handle()));
    }
    lastCode = code;
  }
}

void SqliteDatabase::RunInSavepoint(Job& job) {
  StatementScope(m_Control->savepoint)->Step();
  bool keep = false;
  try {
    keep = (*job.body)();
  } catch (...) {
    job.error = std::current_exception();
  }
  if (!keep) StatementScope(m_Control->undoJob)->Step();
  StatementScope(m_Control->release)->Step();
}

}  // namespace redslice::backend
