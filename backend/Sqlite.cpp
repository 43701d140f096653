#include "Sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace redslice::backend {

namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw SqliteError(fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : "no connection"));
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_Db(db) {
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &m_Statement, nullptr) != SQLITE_OK) {
    Fail(db, fmt::format("prepare '{}'", sql));
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(m_Statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_Statement, index, value) != SQLITE_OK) Fail(m_Db, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
  if (sqlite3_bind_text64(m_Statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    Fail(m_Db, "bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (sqlite3_bind_null(m_Statement, index) != SQLITE_OK) Fail(m_Db, "bind");
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(m_Statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Extended codes carry detail above the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 &
  // 0xff gives 19, SQLITE_CONSTRAINT.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) {
    m_ConstraintFailed = true;
    return false;
  }
  Fail(m_Db, "step");
}

int SqliteStatement::ColumnCount() const {
  return sqlite3_column_count(m_Statement);
}

bool SqliteStatement::ColumnIsInteger(int column) const {
  return sqlite3_column_type(m_Statement, column) == SQLITE_INTEGER;
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int64(m_Statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
  const auto* text = sqlite3_column_text(m_Statement, column);
  // SQL NULL reads as an empty string here; ColumnIsNull tells the two apart.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(m_Statement, column) == SQLITE_NULL;
}

void SqliteStatement::Reset() {
  // The result is ignored because sqlite3_reset repeats the error of the last step, which Step has
  // already reported.
  sqlite3_reset(m_Statement);
  sqlite3_clear_bindings(m_Statement);
  m_ConstraintFailed = false;
}

SqliteDb::SqliteDb(const std::string& path, bool reportMode) {
  // Every uid, device and balance is in the file: made private before SQLite opens it, and
  // SQLite gives its -wal and -shm files the database's mode.
  if (reportMode && !path.empty() && path != ":memory:") {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat info {};
    // A file an older backend made keeps its mode (an operator may have chosen it), but is
    // pointed out: its journal files will be as readable.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      fmt::print(stderr,
                 "[backend] '{}' is readable by other users (mode {:04o}): 'chmod 600' it\n", path,
                 info.st_mode & 07777);
    }
    if (fd >= 0) ::close(fd);
  }
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &m_Db, flags, nullptr) != SQLITE_OK) {
    const std::string message = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
    sqlite3_close(m_Db);
    m_Db = nullptr;
    throw SqliteError(fmt::format("open '{}': {}", path, message));
  }
  sqlite3_extended_result_codes(m_Db, 1);
}

SqliteDb::~SqliteDb() {
  sqlite3_close(m_Db);
}

void SqliteDb::Exec(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(m_Db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(m_Db);
    sqlite3_free(error);
    throw SqliteError(fmt::format("exec: {}", message));
  }
}

std::int64_t SqliteDb::QueryInt(std::string_view sql) {
  SqliteStatement statement(m_Db, sql);
  return statement.Step() ? statement.ColumnInt(0) : 0;
}

std::string SqliteDb::QueryText(std::string_view sql) {
  SqliteStatement statement(m_Db, sql);
  return statement.Step() ? statement.ColumnText(0) : std::string();
}

}  // namespace redslice::backend
