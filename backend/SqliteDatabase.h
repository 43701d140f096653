#pragma once

#include <chrono>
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

// The embedded storage: one SQLite file in WAL mode and one writer thread. The writer runs
// each job as it comes inside its own savepoint of one open transaction, and commits them
// together (group commit) as soon as the second thread, which fsyncs the WAL, is free: while
// that fsync runs, the jobs that arrive join the next commit. A job's caller returns only once
// the fsync that covers its commit is done: one fsync for all the requests that arrived
// together, and no lock held across it. A third thread, on a connection of its own, copies the WAL
// back into the database file (the checkpoint), so the writer never waits for that either.
class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  const std::string& Name() const override { return m_Name; }
  void Prepare(std::vector<std::string> statements) override;
  void Run(const std::function<bool()>& job) override;
  SqlRows Execute(std::size_t index, std::initializer_list<SqlValue> params) override;
  void ExecuteLater(std::size_t index, std::initializer_list<SqlValue> params) override;
  SqlRows ExecuteText(std::string_view sql) override;
  std::int64_t SchemaVersion() override;
  void SetSchemaVersion(std::int64_t version) override;
  bool HasTables() override;

 private:
  struct Job {
    const std::function<bool()>* body = nullptr;
    std::exception_ptr error;
    // Set once its commit is durable (or failed). Each job has its own lock, so each caller
    // is woken alone and never spins (a semaphore's wait yields the core in a loop).
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
  };
  // Jobs committed together, and when their commit started.
  struct Batch {
    std::vector<Job*> jobs;
    std::chrono::steady_clock::time_point started;
  };
  struct Control;
  void WriterLoop();
  // Runs `arrived` in the open transaction (begun when `batch` is empty) and moves them to
  // `batch`; hands them over failed when the transaction cannot begin.
  void RunArrived(std::vector<Job*>& batch, std::vector<Job*>& arrived);
  void Commit(std::vector<Job*>& batch);
  // To the syncer, which answers them once their commit is durable.
  void HandOver(std::vector<Job*> jobs, std::chrono::steady_clock::time_point started);
  void RunInSavepoint(Job& job);
  void SyncLoop();
  // Wakes the batch's callers once its commit is durable.
  void Answer(const Batch& batch, std::chrono::steady_clock::time_point synced);
  // Makes every commit so far durable (a no-op when SQLite syncs its own commits). Run by
  // the syncer, or by the writer when the syncer has nothing to do, never by both at once.
  void SyncWal();
  void CheckpointLoop();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

  std::string m_Name;
  SqliteDb m_Db;
  // The checkpoint's own connection, used only by its thread.
  SqliteDb m_CheckpointDb;
  std::unique_ptr<Control> m_Control;
  std::vector<std::unique_ptr<SqliteStatement>> m_Statements;
  // In WAL mode commits are written without fsync and SyncWal makes them durable; otherwise
  // (a file system without shared memory for the WAL) SQLite syncs each commit itself.
  bool m_SyncsWal = false;
  int m_WalFd = -1;  // the WAL as SyncWal last opened it

  std::mutex m_QueueMutex;
  std::condition_variable m_QueueReady;
  std::deque<Job*> m_Queue;
  bool m_Stopping = false;

  // Committed jobs waiting for their fsync (under m_QueueMutex too).
  std::condition_variable m_SyncReady;
  std::vector<Batch> m_Committed;
  bool m_Syncing = false;  // the syncer has batches to answer
  bool m_SyncStopping = false;

  std::mutex m_CheckpointMutex;
  std::condition_variable m_CheckpointReady;
  bool m_CheckpointWanted = false;
  int m_PagesAtCheckpoint = 0;  // the WAL's size when the writer last asked (its own)
  bool m_CheckpointStopping = false;

  std::thread m_Writer;
  std::thread m_Syncer;
  std::thread m_Checkpointer;
};

}  // namespace redslice::backend
