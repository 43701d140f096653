#pragma once
// The database a backend test runs on: an SQLite file in the test's folder, or, when the
// suite runs against PostgreSQL (REDSLICE_TEST_POSTGRES names the file that describes the
// suite's cluster, see test_postgres_cluster), a fresh database on that cluster, dropped when
// this goes. One cluster serves a whole suite; each test gets a database of its own.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestPostgres.h"

namespace testing_support {

class TestDatabase {
 public:
  // `dir` is the test's own folder (it holds the key file, and the SQLite file).
  explicit TestDatabase(const std::filesystem::path& dir);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // The backend's --db value, and the key file beside it.
  const std::string& Target() const { return m_Target; }
  std::string KeyPath() const { return (m_Dir / "backend.db.key").string(); }
  // "--db", Target(), "--key", KeyPath(): what a test adds to the backend's command line.
  std::vector<std::string> Args() const;
  bool IsPostgres() const { return m_Cluster != nullptr; }
  // The suite's cluster (PostgreSQL runs only).
  const TestPostgres* Cluster() const { return m_Cluster.get(); }
  const std::string& Name() const { return m_Name; }

  // Runs fixed SQL text of a test (what an older backend left behind, say) on the database,
  // whichever storage it is; false with `error` set when it fails.
  bool Exec(const std::string& sql, std::string& error) const;

  // Whether this run's backend tests use PostgreSQL.
  static bool PostgresSuite();

 private:
  std::filesystem::path m_Dir;
  std::unique_ptr<TestPostgres> m_Cluster;
  std::string m_Name;
  std::string m_Target;
};

// Writes where a started cluster is ("DIR PORT") to `stateFile`; Adopt reads it back.
bool WriteClusterState(const TestPostgres& cluster, const std::filesystem::path& stateFile);
std::unique_ptr<TestPostgres> AdoptCluster(const std::filesystem::path& stateFile);

}  // namespace testing_support
