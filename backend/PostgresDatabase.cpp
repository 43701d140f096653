#include "PostgresDatabase.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace redslice::backend {

namespace {

// Attempts of one job that meets deadlocks or serialization failures, then it is refused.
constexpr int kMaxAttempts = 5;
// Any constant: the advisory lock under which one process at a time migrates.
constexpr std::int64_t kMigrationLock = 7'283'012'025;

// The job meets another transaction's locks in a way only a new try resolves.
class RetryTransaction : public StoreError {
 public:
  using StoreError::StoreError;
};

bool ConnectionClass(std::string_view state) {
  // 08: connection exceptions; 57P01-57P03: the server is shutting down or starting; 25006: a
  // standby that no longer (or not yet) takes writes.
  return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" ||
         state == "25006";
}

// libpq's messages end in newlines and may span lines; a log line holds one.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ToText(const SqlValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return std::get<std::string>(value);
}

}  // namespace

thread_local PostgresDatabase::Connection* PostgresDatabase::s_Current = nullptr;

class PostgresDatabase::Connection {
 public:
  Connection(const std::string& address, const std::string& name)
      : m_Address(address), m_Name(name) {}
  ~Connection() { Close(); }

  // Connects when there is no working connection.
  void Open() {
    if (m_Conn && PQstatus(m_Conn) == CONNECTION_OK) return;
    Close();
    // Defaults first: the address's own settings win over them.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "redslice-backend", m_Address.c_str(), nullptr};
    m_Conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_Conn) != CONNECTION_OK) {
      const std::string why = m_Conn ? PQerrorMessage(m_Conn) : "out of memory";
      Close();
      throw StoreUnavailable(
          fmt::format("cannot reach PostgreSQL at {}: {}", m_Name, OneLine(why)));
    }
  }

  void Close() {
    if (m_Conn) PQfinish(m_Conn);
    m_Conn = nullptr;
    m_Prepared.clear();
    m_Queued.clear();
  }

  // Starts a transaction: BEGIN goes with the job's first statement.
  void Begin() {
    m_Queued.clear();
    m_Queued.push_back(Query{"BEGIN", "BEGIN", false, {}, {}});
  }

  // Ends it: COMMIT goes with the writes still queued; a rollback drops them.
  void Finish(bool keep) {
    if (keep) {
      Send(Query{"COMMIT", "COMMIT", false, {}, {}});
    } else if (!m_Queued.empty() && m_Queued.front().command == "BEGIN") {
      m_Queued.clear();  // nothing was sent: there is no transaction to undo
    } else {
      m_Queued.clear();
      Take(PQexec(m_Conn, "ROLLBACK"), "ROLLBACK");
    }
  }

  // One statement of SQL text (several only when nothing is queued before it).
  SqlRows Exec(std::string_view sql) {
    const std::string text(sql);
    if (!m_Queued.empty()) return Send(Query{text, text, false, {}, {}});
    return Take(PQexec(m_Conn, text.c_str()), sql);
  }

  SqlRows ExecPrepared(std::size_t index, const std::string& sql,
                       std::initializer_list<SqlValue> params) {
    return Send(Prepared(index, sql, params));
  }

  void Later(std::size_t index, const std::string& sql, std::initializer_list<SqlValue> params) {
    m_Queued.push_back(Prepared(index, sql, params));
  }

  // Rolls back whatever is open; a connection that cannot even do that is dropped.
  void Abort() {
    m_Queued.clear();
    if (!m_Conn || PQstatus(m_Conn) != CONNECTION_OK) return Close();
    if (PQpipelineStatus(m_Conn) != PQ_PIPELINE_OFF) return Close();
    PQclear(PQexec(m_Conn, "ROLLBACK"));
    if (PQtransactionStatus(m_Conn) != PQTRANS_IDLE) Close();
  }

 private:
  // The rows of `result`, or the exception its failure calls for.
  SqlRows Take(PGresult* result, std::string_view sql) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      SqlRows rows = RowsOf(result);
      PQclear(result);
      return rows;
    }
    const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string state = field ? field : "";
    const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_Conn);
    PQclear(result);
    if (PQstatus(m_Conn) != CONNECTION_OK || ConnectionClass(state)) {
      throw StoreUnavailable(fmt::format("PostgreSQL at {}: {}", m_Name, OneLine(message)));
    }
    if (state == "40001" || state == "40P01") throw RetryTransaction(OneLine(message));
    throw StoreError(fmt::format("{} ({})", OneLine(message), sql.substr(0, 60)));
  }

  static SqlRows RowsOf(PGresult* result) {
    SqlRows rows;
    const int count = PQntuples(result), columns = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      std::vector<SqlValue> values;
      values.reserve(static_cast<std::size_t>(columns));
      for (int column = 0; column < columns; ++column) {
        if (PQgetisnull(result, row, column)) {
          values.emplace_back(std::monostate{});
        } else {
          values.emplace_back(
              std::string(PQgetvalue(result, row, column),
                          static_cast<std::size_t>(PQgetlength(result, row, column))));
        }
      }
      rows.emplace_back(std::move(values));
    }
    return rows;
  }

  // A statement to send: a prepared one by name with its values as text, or SQL text.
  struct Query {
    std::string command;  // the prepared statement's name, or the text
    std::string sql;      // for messages
    bool prepared = false;
    std::vector<std::string> texts;
    std::vector<bool> nulls;
  };

  Query Prepared(std::size_t index, const std::string& sql,
                 std::initializer_list<SqlValue> params) {
    std::string name = fmt::format("s{}", index);
    if (m_Prepared.size() <= index) m_Prepared.resize(index + 1, false);
    if (!m_Prepared[index]) {
      // Outside any pipeline: a statement is prepared once per connection.
      Take(PQprepare(m_Conn, name.c_str(), sql.c_str(), 0, nullptr), sql);
      m_Prepared[index] = true;
    }
    Query query{std::move(name), sql, true, {}, {}};
    for (const auto& param : params) {
      const bool null = std::holds_alternative<std::monostate>(param);
      query.texts.push_back(null ? std::string() : ToText(param));
      query.nulls.push_back(null);
    }
    return query;
  }

  bool SendOne(const Query& query) {
    if (!query.prepared) {
      return PQsendQueryParams(m_Conn, query.command.c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                               0) == 1;
    }
    std::vector<const char*> values;
    for (std::size_t i = 0; i < query.texts.size(); ++i) {
      values.push_back(query.nulls[i] ? nullptr : query.texts[i].c_str());
    }
    return PQsendQueryPrepared(m_Conn, query.command.c_str(), static_cast<int>(values.size()),
                               values.data(), nullptr, nullptr, 0) == 1;
  }

  // Runs the queued statements and `last` in one round trip (libpq's pipeline); the rows of
  // `last`, or the exception of the first that failed.
  SqlRows Send(Query last) {
    m_Queued.push_back(std::move(last));
    std::vector<Query> queries;
    queries.swap(m_Queued);
    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
    std::vector<Result> results;
    bool sent = PQenterPipelineMode(m_Conn) == 1;
    for (std::size_t i = 0; sent && i < queries.size(); ++i) sent = SendOne(queries[i]);
    if (sent && PQpipelineSync(m_Conn) == 1) {
      for (std::size_t i = 0; i < queries.size(); ++i) {
        PGresult* result = PQgetResult(m_Conn);
        if (!result) break;
        results.emplace_back(result, &PQclear);
        while (PGresult* more = PQgetResult(m_Conn)) PQclear(more);  // up to its end
      }
      if (results.size() == queries.size()) {
        Result sync(PQgetResult(m_Conn), &PQclear);
        sent = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
      }
    }
    if (!sent || results.size() != queries.size() || PQexitPipelineMode(m_Conn) != 1) {
      // The connection is in no state to go on; it is opened again for the next job.
      throw StoreUnavailable(
          fmt::format("PostgreSQL at {}: {}", m_Name, OneLine(PQerrorMessage(m_Conn))));
    }
    for (std::size_t i = 0; i + 1 < results.size(); ++i) {
      // The statements after a failed one are skipped: the first failure is the one to tell.
      const ExecStatusType status = PQresultStatus(results[i].get());
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Take(results[i].release(), queries[i].sql);
      }
    }
    return Take(results.back().release(), queries.back().sql);
  }

  std::string m_Address;
  std::string m_Name;
  PGconn* m_Conn = nullptr;
  std::vector<bool> m_Prepared;
  std::vector<Query> m_Queued;  // sent with the next statement
};

PostgresDatabase::PostgresDatabase(const std::string& address, int connections)
    : m_Address(address), m_Name(RedactedAddress(address)) {
  for (int i = 0; i < std::max(connections, 1); ++i) {
    m_Idle.push_back(std::make_unique<Connection>(m_Address, m_Name));
  }
  // Unreachable at start is an error of the command line, reported at once.
  m_Idle.back()->Open();
}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Take() {
  std::unique_lock lock(m_PoolMutex);
  m_PoolReady.wait(lock, [&] { return !m_Idle.empty(); });
  auto connection = std::move(m_Idle.back());
  m_Idle.pop_back();
  return connection;
}

void PostgresDatabase::Give(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(m_PoolMutex);
    m_Idle.push_back(std::move(connection));
  }
  m_PoolReady.notify_one();
}

void PostgresDatabase::Prepare(std::vector<std::string> statements) {
  for (auto& sql : statements) m_Statements.push_back(InDialect(sql, SqlDialect::Postgres));
}

void PostgresDatabase::Run(const std::function<bool()>& job) {
  auto connection = Take();
  try {
    RunOn(*connection, job);
  } catch (...) {
    Give(std::move(connection));
    throw;
  }
  Give(std::move(connection));
}

void PostgresDatabase::RunOn(Connection& connection, const std::function<bool()>& job) {
  struct CurrentScope {
    explicit CurrentScope(Connection& connection) { s_Current = &connection; }
    ~CurrentScope() { s_Current = nullptr; }
  };
  for (int attempt = 1;; ++attempt) {
    connection.Open();
    CurrentScope scope(connection);
    try {
      connection.Begin();
      const bool keep = job();
      const auto started = std::chrono::steady_clock::now();
      connection.Finish(keep);
      if (keep) {
        m_CommitSeconds.Observe(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      }
      return;
    } catch (const RetryTransaction& conflict) {
      connection.Abort();
      if (attempt == kMaxAttempts) {
        throw StoreError(fmt::format("gave up after {} tries: {}", attempt, conflict.what()));
      }
      // The other transaction usually finishes within a few milliseconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 2));
    } catch (const StoreUnavailable&) {
      connection.Close();
      throw;
    } catch (...) {
      connection.Abort();
      throw;
    }
  }
}

PostgresDatabase::Connection& PostgresDatabase::Current() const {
  if (!s_Current) throw StoreError("a statement outside a job");
  return *s_Current;
}

SqlRows PostgresDatabase::Execute(std::size_t index, std::initializer_list<SqlValue> params) {
  return Current().ExecPrepared(index, m_Statements.at(index), params);
}

void PostgresDatabase::ExecuteLater(std::size_t index, std::initializer_list<SqlValue> params) {
  Current().Later(index, m_Statements.at(index), params);
}

SqlRows PostgresDatabase::ExecuteText(std::string_view sql) {
  return Current().Exec(InDialect(sql, SqlDialect::Postgres));
}

std::int64_t PostgresDatabase::SchemaVersion() {
  ExecuteText(fmt::format("SELECT pg_advisory_xact_lock({})", kMigrationLock));
  const auto exists = ExecuteText("SELECT to_regclass('redslice_schema') IS NOT NULL");
  if (exists.empty() || exists[0].Text(0) != "t") return 0;
  const auto rows = ExecuteText("SELECT version FROM redslice_schema");
  return rows.empty() ? 0 : rows[0].Int(0);
}

void PostgresDatabase::SetSchemaVersion(std::int64_t version) {
  ExecuteText("CREATE TABLE IF NOT EXISTS redslice_schema (version BIGINT NOT NULL)");
  ExecuteText("DELETE FROM redslice_schema");
  ExecuteText(fmt::format("INSERT INTO redslice_schema (version) VALUES ({})", version));
}

bool PostgresDatabase::HasTables() {
  const auto rows = ExecuteText(
      "SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND "
      "tablename <> 'redslice_schema'");
  return !rows.empty() && rows[0].Int(0) > 0;
}

}  // namespace redslice::backend
