#include "BackendFixture.h"
#include "Database.h"
#include "Sqlite.h"
#include "Store.h"

namespace redslice::backend::test {
namespace {

using BackendStorage = BackendFixture;

TEST_F(BackendStorage, AddressesItCannotServeAreRefusedAtTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const std::string key = (m_Dir / "k.key").string();
  const Case cases[] = {
      // Taken as a file, these once made a folder named "mysql:" or "sqlite:".
      {{"--port", "0", "--db", "mysql://db.example/redslice", "--key", key}, 2},
      {{"--port", "0", "--db", "sqlite:backend.db", "--key", key}, 2},
      // Instances sharing a database share its key: it is named, never made beside an address.
      {{"--port", "0", "--db", "postgresql://127.0.0.1:1/redslice"}, 2},
      // Nothing listens on port 1.
      {{"--port", "0", "--db", "postgresql://127.0.0.1:1/redslice", "--key", key}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(RunToExit(REDSLICE_BACKEND_EXE, c.args), c.exitCode);
  }
  EXPECT_FALSE(std::filesystem::exists("mysql:"));
  EXPECT_FALSE(std::filesystem::exists("postgresql:"));
}

TEST_F(BackendStorage, AnUnreachableServerIsNamedWithoutItsPassword) {
  try {
    Store store("postgresql://player:hunter2@127.0.0.1:1/redslice?connect_timeout=2");
    FAIL() << "opened a server that is not there";
  } catch (const StoreUnavailable& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
  }
  EXPECT_EQ(RedactedAddress("postgresql://u:p@h/d?password=q&sslmode=require"),
            "postgresql://u:***@h/d?password=***&sslmode=require");
}

TEST_F(BackendStorage, ASchemaNewerThanTheBinaryIsRefused) {
  { Store created(DbTarget()); }
  if (m_Database->IsPostgres()) {
    std::string error;
    ASSERT_TRUE(m_Database->Cluster()->Sql("UPDATE redslice_schema SET version = 99", error,
                                           m_Database->Name()))
        << error;
  } else {
    SqliteDb(DbTarget()).Exec("PRAGMA user_version = 99");
  }
  try {
    Store newer(DbTarget());
    FAIL() << "opened a database of a newer schema";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("newer backend (schema 99)"), std::string::npos)
        << error.what();
  }
}

TEST_F(BackendStorage, SqlIsWrittenOnceForBothDialects) {
  const std::string sql = "SELECT id FROM t WHERE a = ?1 AND b = ?12{for_update}";
  EXPECT_EQ(InDialect(sql, SqlDialect::Sqlite), "SELECT id FROM t WHERE a = ?1 AND b = ?12");
  EXPECT_EQ(InDialect(sql, SqlDialect::Postgres),
            "SELECT id FROM t WHERE a = $1 AND b = $12 FOR UPDATE");
}

}  // namespace
}  // namespace redslice::backend::test
