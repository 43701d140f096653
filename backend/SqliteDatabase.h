#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Database.h"
#include "Sqlite.h"

namespace redslice::backend {

// The embedded storage: one SQLite file (WAL, synchronous = FULL) and one writer thread. The
// writer takes every job that is waiting, runs each inside its own savepoint of one
// transaction and commits them together: one fsync for all the requests that arrived together
// (group commit), and a job's caller returns only once the commit is on disk. No lock is held
// across the commit; callers only wait for it.
class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  const std::string& Name() const override { return m_Name; }
  void Prepare(std::vector<std::string> statements) override;
  void Run(const std::function<bool()>& job) override;
  SqlRows Execute(std::size_t index, std::initializer_list<SqlValue> params) override;
  SqlRows ExecuteText(std::string_view sql) override;
  std::int64_t SchemaVersion() override;
  void SetSchemaVersion(std::int64_t version) override;
  bool HasTables() override;

 private:
  struct Job {
    const std::function<bool()>* body = nullptr;
    std::exception_ptr error;
    bool done = false;
  };
  struct Control;
  void WriterLoop();
  void RunBatch(std::vector<Job*>& batch);
  void RunInSavepoint(Job& job);

  std::string m_Name;
  SqliteDb m_Db;
  std::unique_ptr<Control> m_Control;
  std::vector<std::unique_ptr<SqliteStatement>> m_Statements;
  std::mutex m_QueueMutex;
  std::condition_variable m_QueueReady;
  std::condition_variable m_BatchDone;
  std::deque<Job*> m_Queue;
  bool m_Stopping = false;
  std::thread m_Writer;
};

}  // namespace redslice::backend
