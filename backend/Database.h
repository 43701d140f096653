#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Histogram.h"

namespace redslice::backend {

// Any failure of the storage itself (not of the caller's input): the request that hit it is
// answered with an internal error and its transaction rolled back.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database cannot be reached (the connection was lost, or no server accepts writes): the
// request changed nothing and is refused with a tip to try again; the next one reconnects.
class StoreUnavailable : public StoreError {
 public:
  using StoreError::StoreError;
};

// One bound value or one column: null, an integer or text.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

class SqlRow {
 public:
  explicit SqlRow(std::vector<SqlValue> values) : m_Values(std::move(values)) {}
  std::int64_t Int(std::size_t column) const;
  std::string Text(std::size_t column) const;
  bool IsNull(std::size_t column) const;

 private:
  std::vector<SqlValue> m_Values;
};
using SqlRows = std::vector<SqlRow>;

enum class SqlDialect { Sqlite, Postgres };

// Replaces the dialect words of SQL text written for both storages: `{integer_key}` (an integer key
// given by the program), `{rowid}` (one the database assigns), `{without_rowid}`, `{for_update}` (a
// row lock to the end of the transaction; SQLite's one writer holds the whole database instead),
// and `?N` parameters
// (`$N` for PostgreSQL).
std::string InDialect(std::string_view sql, SqlDialect dialect);

// Where the backend's tables live. Every read and write runs in a job; a job is one
// transaction (or, with SQLite, one savepoint of a group-committed transaction), and Run
// returns only once it is durable. Statements are fixed SQL text of this program, prepared
// once and run with bound values only.
class Database {
 public:
  virtual ~Database() = default;

  virtual SqlDialect Dialect() const = 0;
  // The database as messages name it (a file, or an address without its password).
  virtual const std::string& Name() const = 0;
  // Prepares the statements the jobs run by index (text in both dialects, see InDialect).
  virtual void Prepare(std::vector<std::string> statements) = 0;
  // Runs `job` as one transaction. It returns true to keep its writes, false to undo them.
  // An exception from the job, or a failed commit, is rethrown here; a job may be run again
  // when the database asks for a retry (a deadlock), so it must not depend on an earlier try.
  virtual void Run(const std::function<bool()>& job) = 0;
  // Inside a job: statement `index` with `params` bound to ?1, ?2 ...; every row it returns.
  virtual SqlRows Execute(std::size_t index, std::initializer_list<SqlValue> params) = 0;
  // Inside a job: as Execute, for a write whose rows the job does not read. It may be sent
  // with the job's next statement or its commit (PostgreSQL: one round trip for them all), in
  // the order given; its failure then fails that statement, and so the job.
  virtual void ExecuteLater(std::size_t index, std::initializer_list<SqlValue> params) = 0;
  // Inside a job: fixed SQL text of this program, without parameters (schema, audits).
  virtual SqlRows ExecuteText(std::string_view sql) = 0;
  // Inside a job: the migration number the tables are at (0 when there are none), and whether
  // any table is in the database. Reading the number first waits for any other process that
  // is migrating the same database, so concurrent starts migrate once.
  virtual std::int64_t SchemaVersion() = 0;
  virtual void SetSchemaVersion(std::int64_t version) = 0;
  virtual bool HasTables() = 0;

  // Seconds each commit took, for the operator's monitoring.
  const Histogram& CommitSeconds() const { return m_CommitSeconds; }

 protected:
  Histogram m_CommitSeconds;
};

// A libpq connection address ("postgresql://..." or "postgres://...") opens PostgreSQL; any
// other text is an SQLite file. Throws StoreError with a message for the user.
std::unique_ptr<Database> OpenDatabase(const std::string& target, int connections);
// True for text that names PostgreSQL; LooksLikeAddress for any "scheme:" text, which is
// never taken as a file name (so a mistyped address never makes a folder named after it).
bool IsPostgresAddress(std::string_view target);
bool LooksLikeAddress(std::string_view target);
// `address` with any password in it (user:password@, password=) replaced by "***".
std::string RedactedAddress(std::string_view address);

}  // namespace redslice::backend
