#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace redslice::backend {

// A failure SQLite reports.
class SqliteError : public StoreError {
 public:
  using StoreError::StoreError;
};

// One prepared statement. Values are only ever bound, never spliced into SQL text.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Binds by 1-based index; returns *this so a call reads as one line.
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, std::string_view value);
  SqliteStatement& BindNull(int index);

  // Steps once: true while a row is available, false when done. A constraint violation is
  // reported as false with ConstraintFailed() set, so callers can tell a replay from a fault.
  bool Step();
  bool ConstraintFailed() const { return m_ConstraintFailed; }
  int ColumnCount() const;
  bool ColumnIsInteger(int column) const;
  std::int64_t ColumnInt(int column) const;
  std::string ColumnText(int column) const;
  bool ColumnIsNull(int column) const;
  // Clears bindings and the cursor so the statement can be run again.
  void Reset();

 private:
  sqlite3* m_Db;
  sqlite3_stmt* m_Statement = nullptr;
  bool m_ConstraintFailed = false;
};

// Runs a cached statement once: reset on entry and on exit, so no cursor outlives its use.
class StatementScope {
 public:
  explicit StatementScope(SqliteStatement& statement) : m_Statement(statement) {
    m_Statement.Reset();
  }
  ~StatementScope() { m_Statement.Reset(); }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;
  SqliteStatement* operator->() const { return &m_Statement; }
  SqliteStatement& operator*() const { return m_Statement; }

 private:
  SqliteStatement& m_Statement;
};

// One connection. Not thread-safe by itself: SqliteDatabase serialises every use.
class SqliteDb {
 public:
  // `reportMode` off for a second connection to a file already checked.
  explicit SqliteDb(const std::string& path, bool reportMode = true);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs fixed SQL text of this program (schema, pragmas); never input.
  void Exec(std::string_view sql);
  std::int64_t QueryInt(std::string_view sql);
  std::string QueryText(std::string_view sql);
  sqlite3* Handle() const { return m_Db; }

 private:
  sqlite3* m_Db = nullptr;
};

}  // namespace redslice::backend
