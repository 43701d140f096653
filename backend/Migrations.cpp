#include "Migrations.h"

#include <fmt/format.h>

namespace redslice::backend {

namespace {

constexpr std::string_view kAccountsAndLedger = R"(
CREATE TABLE IF NOT EXISTS accounts (
  uid        {integer_key},
  openid     TEXT    NOT NULL UNIQUE,
  nick_name  TEXT    NOT NULL,
  channel    TEXT    NOT NULL DEFAULT '',
  red        BIGINT  NOT NULL DEFAULT 0 CHECK (red >= 0),
  gold       BIGINT  NOT NULL DEFAULT 0 CHECK (gold >= 0),
  pot_red    BIGINT  NOT NULL DEFAULT 0 CHECK (pot_red >= 0),
  pot_gold   BIGINT  NOT NULL DEFAULT 0 CHECK (pot_gold >= 0),
  ad_videos  BIGINT  NOT NULL DEFAULT 0,
  created_at BIGINT  NOT NULL
);
CREATE TABLE IF NOT EXISTS ledger (
  id             {rowid},
  uid            BIGINT  NOT NULL REFERENCES accounts (uid),
  kind           TEXT    NOT NULL,
  grant_key      TEXT    UNIQUE,
  ad_id          BIGINT,
  red_delta      BIGINT  NOT NULL,
  gold_delta     BIGINT  NOT NULL,
  pot_red_delta  BIGINT  NOT NULL,
  pot_gold_delta BIGINT  NOT NULL,
  ad_video       BIGINT  NOT NULL,
  day            BIGINT  NOT NULL,
  created_at     BIGINT  NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_by_uid ON ledger (uid);
CREATE TABLE IF NOT EXISTS daily_counts (
  uid   BIGINT  NOT NULL,
  kind  TEXT    NOT NULL,
  day   BIGINT  NOT NULL,
  count BIGINT  NOT NULL,
  PRIMARY KEY (uid, kind, day)
){without_rowid};
CREATE TABLE IF NOT EXISTS withdrawals (
  id         {rowid},
  uid        BIGINT  NOT NULL REFERENCES accounts (uid),
  option_id  BIGINT  NOT NULL,
  type       BIGINT  NOT NULL,
  amount     BIGINT  NOT NULL,
  paid       BIGINT  NOT NULL,
  ledger_id  BIGINT  NOT NULL REFERENCES ledger (id),
  day        BIGINT  NOT NULL,
  created_at BIGINT  NOT NULL
);
CREATE INDEX IF NOT EXISTS withdrawals_by_uid ON withdrawals (uid, option_id, day);
)";

// Accounts belong to one device; token nonces and rewarded-video views are used once;
// withdrawals can wait for review. Uids made from here on are random (the accounts already
// there keep theirs).
constexpr std::string_view kDevicesAndReview = R"(
ALTER TABLE accounts ADD COLUMN device TEXT;
CREATE UNIQUE INDEX accounts_by_device ON accounts (device);
ALTER TABLE withdrawals ADD COLUMN state TEXT NOT NULL DEFAULT 'paid';
CREATE INDEX withdrawals_by_state ON withdrawals (state, id);
CREATE TABLE used_nonces (
  nonce      TEXT    PRIMARY KEY,
  expires_at BIGINT  NOT NULL
){without_rowid};
CREATE INDEX used_nonces_by_expiry ON used_nonces (expires_at);
CREATE TABLE ad_views (
  view       TEXT    PRIMARY KEY,
  uid        BIGINT  NOT NULL,
  created_at BIGINT  NOT NULL
){without_rowid};
)";

// Level-end claims are paced from the account's last claim or login; refused requests that
// named an account are counted per account, reason and day.
constexpr std::string_view kPaceAndRefusals = R"(
ALTER TABLE accounts ADD COLUMN play_mark BIGINT NOT NULL DEFAULT 0;
CREATE TABLE refusals (
  uid      BIGINT  NOT NULL,
  reason   TEXT    NOT NULL,
  day      BIGINT  NOT NULL,
  count    BIGINT  NOT NULL,
  first_at BIGINT  NOT NULL,
  last_at  BIGINT  NOT NULL,
  device   TEXT    NOT NULL,
  address  TEXT    NOT NULL,
  PRIMARY KEY (uid, reason, day)
){without_rowid};
CREATE INDEX refusals_by_time ON refusals (last_at);
)";

// The request rates that guard money (grants and level ends per account and device, sign-ups
// per address) are token buckets kept here, written in the transaction of the request they
// pass: a restart refills none of them, and instances on one database share them.
constexpr std::string_view kRateBuckets = R"(
CREATE TABLE rate_buckets (
  name  TEXT    PRIMARY KEY,
  level BIGINT  NOT NULL,
  at    BIGINT  NOT NULL
){without_rowid};
CREATE INDEX rate_buckets_by_time ON rate_buckets (at);
)";

// The operator console. Accounts can be suspended; operators' decisions name them in the
// ledger. The indexes serve the console's day totals (covering), new accounts per day and the
// refusals counted from a day on.
constexpr std::string_view kOperatorConsole = R"(
ALTER TABLE accounts ADD COLUMN suspended BIGINT NOT NULL DEFAULT 0;
CREATE INDEX accounts_by_created ON accounts (created_at);
ALTER TABLE ledger ADD COLUMN decided_by TEXT;
CREATE INDEX ledger_by_day ON ledger (day, kind, red_delta, gold_delta);
CREATE INDEX refusals_by_day ON refusals (day);
CREATE TABLE operators (
  name       TEXT    PRIMARY KEY,
  password   TEXT    NOT NULL,
  created_at BIGINT  NOT NULL
){without_rowid};
)";

// Runs each statement of `sql` on its own (PostgreSQL prepares one at a time).
void ExecuteScript(Database& database, std::string_view sql) {
  while (!sql.empty()) {
    const auto end = sql.find(';');
    const std::string_view statement = sql.substr(0, end);
    if (statement.find_first_not_of(" \n") != std::string_view::npos) {
      database.ExecuteText(statement);
    }
    if (end == std::string_view::npos) break;
    sql.remove_prefix(end + 1);
  }
}

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> migrations = {
      {1, kAccountsAndLedger}, {2, kDevicesAndReview}, {3, kPaceAndRefusals},
      {4, kRateBuckets},       {5, kOperatorConsole},
  };
  return migrations;
}

void Migrate(Database& database) {
  const std::int64_t newest = Migrations().back().number;
  database.Run([&] {
    const std::int64_t version = database.SchemaVersion();
    if (version > newest) {
      throw StoreError(
          fmt::format("'{}' was written by a newer backend (schema {})", database.Name(), version));
    }
    if (version < 1 && database.HasTables()) {
      throw StoreError(fmt::format("'{}' is not a backend database", database.Name()));
    }
    for (const auto& migration : Migrations()) {
      if (migration.number > version) ExecuteScript(database, migration.sql);
    }
    if (version != newest) database.SetSchemaVersion(newest);
    return true;
  });
}

}  // namespace redslice::backend
