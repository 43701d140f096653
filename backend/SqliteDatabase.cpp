#include "SqliteDatabase.h"

#include <chrono>

#include <fmt/format.h>

namespace redslice::backend {

namespace {

// Jobs committed together at most; more wait for the next commit.
constexpr std::size_t kMaxBatch = 512;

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

SqliteDatabase::SqliteDatabase(const std::string& path) : m_Name(path), m_Db(path) {
  m_Db.Exec("PRAGMA busy_timeout = 5000");
  m_Db.Exec("PRAGMA journal_mode = WAL");
  // Money: a reply is sent only after its transaction is on disk.
  m_Db.Exec("PRAGMA synchronous = FULL");
  m_Db.Exec("PRAGMA foreign_keys = ON");
  m_Control = std::make_unique<Control>(m_Db.Handle());
  m_Writer = std::thread([this] { WriterLoop(); });
}

SqliteDatabase::~SqliteDatabase() {
  {
    std::lock_guard lock(m_QueueMutex);
    m_Stopping = true;
  }
  m_QueueReady.notify_all();
  m_Writer.join();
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
  m_BatchDone.wait(lock, [&] { return job.done; });
  if (job.error) std::rethrow_exception(job.error);
}

SqlRows SqliteDatabase::Execute(std::size_t index, std::initializer_list<SqlValue> params) {
  SqliteStatement& statement = *m_Statements.at(index);
  StatementScope scope(statement);
  BindAll(statement, params);
  return ReadAll(statement, "prepared statement");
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
  std::vector<Job*> batch;
  for (;;) {
    {
      std::unique_lock lock(m_QueueMutex);
      m_QueueReady.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
      if (m_Queue.empty()) return;  // stopping, and every job answered
      while (!m_Queue.empty() && batch.size() < kMaxBatch) {
        batch.push_back(m_Queue.front());
        m_Queue.pop_front();
      }
    }
    RunBatch(batch);
    {
      std::lock_guard lock(m_QueueMutex);
      for (Job* job : batch) job->done = true;
    }
    m_BatchDone.notify_all();
    batch.clear();
  }
}

void SqliteDatabase::RunBatch(std::vector<Job*>& batch) {
  try {
    StatementScope(m_Control->begin)->Step();
  } catch (...) {
    for (Job* job : batch) job->error = std::current_exception();
    return;
  }
  for (Job* job : batch) RunInSavepoint(*job);
  try {
    const auto started = std::chrono::steady_clock::now();
    StatementScope(m_Control->commit)->Step();
    m_CommitSeconds.Observe(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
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
