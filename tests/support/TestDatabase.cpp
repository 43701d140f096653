/*
 * Settles a backend test's storage once, in the constructor, and leaves the choice in m_Target: a
 * file path for SQLite, a connection URI for PostgreSQL. The environment variable holds the path
 * of a state file that WriteClusterState fills and AdoptCluster reads back. Whether m_Cluster is
 * set then decides how Exec runs its SQL and whether the destructor has a database to drop.
 */
#include "tests/support/TestDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr const char* kSuiteVariable = "REDSLICE_TEST_POSTGRES";

// The process id keeps test binaries on one cluster apart, the counter the tests within a binary:
// process 812 gets t812_1, then t812_2.
std::string FreshDatabaseName() {
  static std::atomic<int> counter = 0;
  return "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

bool WriteClusterState(const TestPostgres& cluster, const std::filesystem::path& stateFile) {
  std::ofstream file(stateFile, std::ios::trunc);
  file << cluster.Dir().string() << " " << cluster.Port() << "\n";
  return static_cast<bool>(file);
}

std::unique_ptr<TestPostgres> AdoptCluster(const std::filesystem::path& stateFile) {
  std::ifstream file(stateFile);
  std::string dir;
  int port = 0;
  // A missing or incomplete file fails this extraction, so the caller gets null.
  if (!(file >> dir >> port)) return nullptr;
  return TestPostgres::Adopt(dir, port);
}

bool TestDatabase::PostgresSuite() {
  const char* state = std::getenv(kSuiteVariable);
  return state && *state;
}

TestDatabase::TestDatabase(const std::filesystem::path& dir) : m_Dir(dir) {
  if (!PostgresSuite()) {
    m_Target = (m_Dir / "backend.db").string();
    return;
  }
  m_Cluster = AdoptCluster(std::getenv(kSuiteVariable));
  if (!m_Cluster) {
    throw std::runtime_error(std::string("no PostgreSQL cluster described in ") +
                             std::getenv(kSuiteVariable));
  }
  // The suite's fixture stops the cluster; this one only drops its database.
  m_Cluster->Release();
  m_Name = FreshDatabaseName();
  std::string error;
  if (!m_Cluster->CreateDatabase(m_Name, error)) {
    throw std::runtime_error("cannot create a test database: " + error);
  }
  m_Target = m_Cluster->Uri(m_Name);
}

TestDatabase::~TestDatabase() {
  if (m_Cluster) m_Cluster->DropDatabase(m_Name);
}

bool TestDatabase::Exec(const std::string& sql, std::string& error) const {
  if (m_Cluster) return m_Cluster->Sql(sql, error, m_Name);
  sqlite3* db = nullptr;
  char* message = nullptr;
  // sqlite3_open usually yields a handle even when it fails, so the message is read from it and it
  // is closed on both paths.
  const bool ok = sqlite3_open(m_Target.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) error = message ? message : (db ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_free(message);
  sqlite3_close(db);
  return ok;
}

std::vector<std::string> TestDatabase::Args() const {
  return {"--db", m_Target, "--key", KeyPath()};
}

}  // namespace testing_support
