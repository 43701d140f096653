#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Database.h"

namespace redslice::backend {

// PostgreSQL through libpq: a pool of connections to one address (a libpq URI, several hosts
// allowed; `target_session_attrs=read-write` finds the primary among them). Each job is one
// READ COMMITTED transaction on a connection of its own; the rows a job decides on are locked
// (`{for_update}`), so checks and the writes they guard hold across processes. A deadlock or
// serialization failure runs the job again, a bounded number of times. A lost connection
// fails its job with StoreUnavailable and is opened again for the next one.
class PostgresDatabase : public Database {
 public:
  // Opens one connection at once: an address that cannot be reached throws StoreUnavailable
  // naming it (without its password).
  PostgresDatabase(const std::string& address, int connections);
  ~PostgresDatabase() override;

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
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
  class Connection;
  std::unique_ptr<Connection> Take();
  void Give(std::unique_ptr<Connection> connection);
  void RunOn(Connection& connection, const std::function<bool()>& job);
  Connection& Current() const;

  // The connection of the job running on this thread.
  static thread_local Connection* s_Current;

  std::string m_Address;
  std::string m_Name;
  std::vector<std::string> m_Statements;
  std::mutex m_PoolMutex;
  std::condition_variable m_PoolReady;
  std::vector<std::unique_ptr<Connection>> m_Idle;
};

}  // namespace redslice::backend
