#include <fmt/format.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "BackendFixture.h"
#include "Database.h"
#include "PostgresDatabase.h"
#include "Sqlite.h"
#include "SqliteDatabase.h"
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

TEST_F(BackendStorage, ALostConnectionRefusesOneRequestAndTheNextReconnects) {
  if (!m_Database->IsPostgres()) GTEST_SKIP() << "a PostgreSQL connection";
  StartServer();
  const std::int64_t uid = Login("phone");
  const Json before = Balances(uid);
  // As a restarted server or a dropped network would: every connection of the database ends.
  std::string error;
  ASSERT_TRUE(m_Database->Cluster()->Sql(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
          m_Database->Name() + "' AND pid <> pg_backend_pid()",
      error))
      << error;
  const Json lost = Grant(uid, 2, FreshToken());
  EXPECT_EQ(ErrorCodeOf(lost), 503);
  EXPECT_EQ(Balances(uid)["redPacket"], before["redPacket"]) << "nothing was applied";
  EXPECT_EQ(DataOf(Grant(uid, 2, FreshToken()), 2).size(), 6u);
  EXPECT_EQ(Audit().mismatches, 0);
}

TEST_F(BackendStorage, SerializationFailuresAreRetriedABoundedNumberOfTimes) {
  if (!m_Database->IsPostgres()) GTEST_SKIP() << "PostgreSQL's retries";
  PostgresDatabase database(DbTarget(), 1);
  constexpr std::string_view kConflict =
      "DO $$BEGIN RAISE EXCEPTION 'conflict' USING ERRCODE = 'serialization_failure'; END$$";
  int tries = 0;
  database.Run([&] {
    if (++tries < 3) database.ExecuteText(kConflict);
    return true;
  });
  EXPECT_EQ(tries, 3);
  tries = 0;
  EXPECT_THROW(database.Run([&] {
    ++tries;
    database.ExecuteText(kConflict);
    return true;
  }),
               StoreError);
  EXPECT_EQ(tries, 5);
}

TEST_F(BackendStorage, ADeadlockBetweenTwoJobsIsRetriedAndBothCommit) {
  if (!m_Database->IsPostgres()) GTEST_SKIP() << "PostgreSQL's row locks";
  PostgresDatabase database(DbTarget(), 2);
  database.Run([&] {
    database.ExecuteText("CREATE TABLE pair (id BIGINT PRIMARY KEY, n BIGINT NOT NULL)");
    database.ExecuteText("INSERT INTO pair VALUES (1, 0), (2, 0)");
    return true;
  });
  // Each job locks one row, waits until the other holds its own, then wants the other's.
  std::atomic<int> holding = 0, tries = 0;
  const auto job = [&](int first, int second) {
    database.Run([&, first, second] {
      ++tries;
      database.ExecuteText(fmt::format("UPDATE pair SET n = n + 1 WHERE id = {}", first));
      ++holding;
      for (int i = 0; i < 2000 && holding.load() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      database.ExecuteText(fmt::format("UPDATE pair SET n = n + 1 WHERE id = {}", second));
      return true;
    });
  };
  std::thread one(job, 1, 2), two(job, 2, 1);
  one.join();
  two.join();
  EXPECT_EQ(tries.load(), 3) << "one of the two ran again";
  std::string sum;
  database.Run([&] {
    sum = database.ExecuteText("SELECT SUM(n) FROM pair")[0].Text(0);
    return false;
  });
  EXPECT_EQ(sum, "4");
}

TEST_F(BackendStorage, AWriteSentLaterKeepsItsOrderAndItsFailureFailsTheJob) {
  const auto database = OpenDatabase(DbTarget(), 1);
  database->Run([&] {
    database->ExecuteText("CREATE TABLE seen (id BIGINT PRIMARY KEY)");
    return true;
  });
  database->Prepare({"INSERT INTO seen (id) VALUES (?1)", "SELECT COUNT(*) FROM seen"});
  const auto count = [&] {
    std::int64_t rows = 0;
    database->Run([&] {
      rows = database->Execute(1, {})[0].Int(0);
      return false;
    });
    return rows;
  };
  // The second insert breaks the key: the job fails, and the first insert goes with it.
  EXPECT_THROW(database->Run([&] {
    database->ExecuteLater(0, {std::int64_t{1}});
    database->ExecuteLater(0, {std::int64_t{1}});
    return true;
  }),
               StoreError);
  EXPECT_EQ(count(), 0);
  // A statement after a later write sees it.
  std::int64_t seen = 0;
  database->Run([&] {
    database->ExecuteLater(0, {std::int64_t{2}});
    seen = database->Execute(1, {})[0].Int(0);
    return true;
  });
  EXPECT_EQ(seen, 1);
  // A refused job keeps none of its later writes.
  database->Run([&] {
    database->ExecuteLater(0, {std::int64_t{3}});
    return false;
  });
  EXPECT_EQ(count(), 1);
}

TEST_F(BackendStorage, TheWalIsCopiedIntoTheDatabaseFileWhileItServes) {
  if (m_Database->IsPostgres()) GTEST_SKIP() << "SQLite's WAL";
  SqliteDatabase database(DbTarget());
  database.Run([&] {
    database.ExecuteText("CREATE TABLE filler (id INTEGER PRIMARY KEY, text TEXT NOT NULL)");
    return true;
  });
  database.Prepare({"INSERT INTO filler (text) VALUES (?1)"});
  const auto fileSize = [&] { return std::filesystem::file_size(DbTarget()); };
  const auto before = fileSize();
  // About ten pages a commit: past the WAL size at which the checkpoint thread copies it.
  for (int commit = 0; commit < 200; ++commit) {
    database.Run([&] {
      for (int row = 0; row < 10; ++row) database.Execute(0, {std::string(3000, 'x')});
      return true;
    });
  }
  // The copy runs beside the writer: give it time (bounded), never a reopen that would do it.
  for (int i = 0; i < 500 && fileSize() < before + 2'000'000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(fileSize(), before + 2'000'000) << "the database file holds the committed rows";
}

TEST_F(BackendStorage, SqlIsWrittenOnceForBothDialects) {
  const std::string sql = "SELECT id FROM t WHERE a = ?1 AND b = ?12{for_update}";
  EXPECT_EQ(InDialect(sql, SqlDialect::Sqlite), "SELECT id FROM t WHERE a = ?1 AND b = ?12");
  EXPECT_EQ(InDialect(sql, SqlDialect::Postgres),
            "SELECT id FROM t WHERE a = $1 AND b = $12 FOR UPDATE");
}

}  // namespace
}  // namespace redslice::backend::test
