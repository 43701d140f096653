#include "Store.h"

#include <fmt/format.h>

namespace redslice::backend {

namespace {

constexpr int kSchemaVersion = 1;
// Account ids start above this, so they read like account numbers.
constexpr std::int64_t kFirstUid = 100000;

constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  uid        INTEGER PRIMARY KEY AUTOINCREMENT,
  openid     TEXT    NOT NULL UNIQUE,
  nick_name  TEXT    NOT NULL,
  channel    TEXT    NOT NULL DEFAULT '',
  red        INTEGER NOT NULL DEFAULT 0 CHECK (red >= 0),
  gold       INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
  pot_red    INTEGER NOT NULL DEFAULT 0 CHECK (pot_red >= 0),
  pot_gold   INTEGER NOT NULL DEFAULT 0 CHECK (pot_gold >= 0),
  ad_videos  INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS ledger (
  id             INTEGER PRIMARY KEY,
  uid            INTEGER NOT NULL REFERENCES accounts (uid),
  kind           TEXT    NOT NULL,
  grant_key      TEXT    UNIQUE,
  ad_id          INTEGER,
  red_delta      INTEGER NOT NULL,
  gold_delta     INTEGER NOT NULL,
  pot_red_delta  INTEGER NOT NULL,
  pot_gold_delta INTEGER NOT NULL,
  ad_video       INTEGER NOT NULL,
  day            INTEGER NOT NULL,
  created_at     INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_by_uid ON ledger (uid);
CREATE TABLE IF NOT EXISTS daily_counts (
  uid   INTEGER NOT NULL,
  kind  TEXT    NOT NULL,
  day   INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (uid, kind, day)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS withdrawals (
  id         INTEGER PRIMARY KEY,
  uid        INTEGER NOT NULL REFERENCES accounts (uid),
  option_id  INTEGER NOT NULL,
  type       INTEGER NOT NULL,
  amount     INTEGER NOT NULL,
  paid       INTEGER NOT NULL,
  ledger_id  INTEGER NOT NULL REFERENCES ledger (id),
  day        INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS withdrawals_by_uid ON withdrawals (uid, option_id, day);
)";

constexpr std::string_view kAccountColumns =
    "uid, openid, nick_name, red, gold, pot_red, pot_gold, created_at";

Account ReadAccount(const SqliteStatement& row) {
  return Account{row.ColumnInt(0), row.ColumnText(1), row.ColumnText(2), row.ColumnInt(3),
                 row.ColumnInt(4), row.ColumnInt(5),  row.ColumnInt(6),  row.ColumnInt(7)};
}

}  // namespace

struct Store::Statements {
  explicit Statements(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        rollback(db, "ROLLBACK"),
        findAccount(db, fmt::format("SELECT {} FROM accounts WHERE uid = ?1", kAccountColumns)),
        findByOpenid(db, fmt::format("SELECT {} FROM accounts WHERE openid = ?1", kAccountColumns)),
        createAccount(db,
                      "INSERT INTO accounts (openid, nick_name, channel, created_at) "
                      "VALUES (?1, ?2, ?3, ?4)"),
        setChannel(db, "UPDATE accounts SET channel = ?2 WHERE uid = ?1"),
        countToday(db, "SELECT count FROM daily_counts WHERE uid = ?1 AND kind = ?2 AND day = ?3"),
        countEver(db,
                  "SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?2"),
        countUp(db,
                "INSERT INTO daily_counts (uid, kind, day, count) VALUES (?1, ?2, ?3, 1) "
                "ON CONFLICT (uid, kind, day) DO UPDATE SET count = count + 1"),
        countAdVideo(db, "SELECT ad_videos FROM accounts WHERE uid = ?1"),
        keyUsed(db, "SELECT 1 FROM ledger WHERE grant_key = ?1"),
        insertLedger(db,
                     "INSERT INTO ledger (uid, kind, grant_key, ad_id, red_delta, gold_delta, "
                     "pot_red_delta, pot_gold_delta, ad_video, day, created_at) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
        moveBalances(db,
                     "UPDATE accounts SET red = red + ?2, gold = gold + ?3, "
                     "pot_red = pot_red + ?4, pot_gold = pot_gold + ?5, "
                     "ad_videos = ad_videos + ?6 WHERE uid = ?1"),
        insertWithdrawal(db,
                         "INSERT INTO withdrawals (uid, option_id, type, amount, paid, ledger_id, "
                         "day, created_at) VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6, ?7)"),
        countWithdrawals(
            db, "SELECT COUNT(*) FROM withdrawals WHERE uid = ?1 AND option_id = ?2 AND day = ?3"),
        listWithdrawals(db,
                        "SELECT amount, paid, created_at FROM withdrawals WHERE uid = ?1 "
                        "ORDER BY id DESC LIMIT ?2") {}

  SqliteStatement begin, commit, rollback;
  SqliteStatement findAccount, findByOpenid, createAccount, setChannel;
  SqliteStatement countToday, countEver, countUp, countAdVideo, keyUsed;
  SqliteStatement insertLedger, moveBalances;
  SqliteStatement insertWithdrawal, countWithdrawals, listWithdrawals;
};

Store::Store(const std::string& path) : m_Db(path) {
  m_Db.Exec("PRAGMA busy_timeout = 5000");
  if (m_Db.QueryInt("PRAGMA user_version") > kSchemaVersion) {
    throw SqliteError(fmt::format("'{}' was written by a newer backend (schema {})", path,
                                  m_Db.QueryInt("PRAGMA user_version")));
  }
  m_Db.Exec("PRAGMA journal_mode = WAL");
  // Money: a reply is sent only after its transaction is on disk.
  m_Db.Exec("PRAGMA synchronous = FULL");
  m_Db.Exec("PRAGMA foreign_keys = ON");
  CreateSchema();
  m_Statements = std::make_unique<Statements>(m_Db.Handle());
}

Store::~Store() = default;

void Store::CreateSchema() {
  m_Db.Exec("BEGIN IMMEDIATE");
  try {
    m_Db.Exec(kSchema);
    if (m_Db.QueryInt("SELECT COUNT(*) FROM sqlite_sequence WHERE name = 'accounts'") == 0) {
      m_Db.Exec(fmt::format("INSERT INTO sqlite_sequence (name, seq) VALUES ('accounts', {})",
                            kFirstUid));
    }
    m_Db.Exec(fmt::format("PRAGMA user_version = {}", kSchemaVersion));
    m_Db.Exec("COMMIT");
  } catch (...) {
    m_Db.Exec("ROLLBACK");
    throw;
  }
}

Store::Transaction::Transaction(Store& store) : m_Store(store), m_Lock(store.m_Mutex) {
  StatementScope(m_Store.m_Statements->begin)->Step();
}

Store::Transaction::~Transaction() {
  if (!m_Open) return;
  try {
    StatementScope(m_Store.m_Statements->rollback)->Step();
  } catch (const SqliteError&) {
    // The connection rolls back by itself when a statement fails hard; nothing left to undo.
  }
}

void Store::Transaction::Commit() {
  StatementScope(m_Store.m_Statements->commit)->Step();
  m_Open = false;
}

std::optional<Account> Store::FindAccount(std::int64_t uid) {
  StatementScope query(m_Statements->findAccount);
  query->Bind(1, uid);
  if (!query->Step()) return std::nullopt;
  return ReadAccount(*query);
}

std::optional<Account> Store::FindAccountByOpenid(std::string_view openid) {
  StatementScope query(m_Statements->findByOpenid);
  query->Bind(1, openid);
  if (!query->Step()) return std::nullopt;
  return ReadAccount(*query);
}

std::int64_t Store::CreateAccount(std::string_view openid, std::string_view nickName,
                                  std::string_view channel, std::int64_t now) {
  StatementScope insert(m_Statements->createAccount);
  insert->Bind(1, openid).Bind(2, nickName).Bind(3, channel).Bind(4, now);
  insert->Step();
  if (insert->ConstraintFailed()) throw SqliteError("account already exists");
  return m_Db.LastInsertId();
}

void Store::SetChannel(std::int64_t uid, std::string_view channel) {
  StatementScope update(m_Statements->setChannel);
  update->Bind(1, uid).Bind(2, channel);
  update->Step();
}

int Store::CountKind(std::int64_t uid, LedgerKind kind, std::optional<std::int64_t> day) {
  StatementScope query(day ? m_Statements->countToday : m_Statements->countEver);
  query->Bind(1, uid).Bind(2, LedgerKindName(kind));
  if (day) query->Bind(3, *day);
  return query->Step() ? static_cast<int>(query->ColumnInt(0)) : 0;
}

int Store::CountAdVideoGrants(std::int64_t uid) {
  StatementScope query(m_Statements->countAdVideo);
  query->Bind(1, uid);
  return query->Step() ? static_cast<int>(query->ColumnInt(0)) : 0;
}

bool Store::KeyUsed(std::string_view key) {
  StatementScope query(m_Statements->keyUsed);
  query->Bind(1, key);
  return query->Step();
}

std::optional<std::int64_t> Store::Record(const LedgerEntry& entry) {
  StatementScope insert(m_Statements->insertLedger);
  insert->Bind(1, entry.uid).Bind(2, LedgerKindName(entry.kind));
  entry.key ? insert->Bind(3, *entry.key) : insert->BindNull(3);
  entry.adId ? insert->Bind(4, *entry.adId) : insert->BindNull(4);
  insert->Bind(5, entry.red).Bind(6, entry.gold).Bind(7, entry.potRed).Bind(8, entry.potGold);
  insert->Bind(9, entry.adVideo ? 1 : 0).Bind(10, entry.day).Bind(11, entry.createdAt);
  insert->Step();
  if (insert->ConstraintFailed()) return std::nullopt;
  const std::int64_t id = m_Db.LastInsertId();

  StatementScope move(m_Statements->moveBalances);
  move->Bind(1, entry.uid).Bind(2, entry.red).Bind(3, entry.gold);
  move->Bind(4, entry.potRed).Bind(5, entry.potGold).Bind(6, entry.adVideo ? 1 : 0);
  move->Step();
  // A balance pushed below zero is a fault of the caller's checks, never a normal refusal.
  if (move->ConstraintFailed()) throw SqliteError("balance would go below zero");

  // Kept beside the ledger so that a cap check reads one row however long the account lives.
  StatementScope count(m_Statements->countUp);
  count->Bind(1, entry.uid).Bind(2, LedgerKindName(entry.kind)).Bind(3, entry.day);
  count->Step();
  return id;
}

void Store::AddWithdrawal(std::int64_t uid, const WithdrawOption& option, std::int64_t ledgerId,
                          std::int64_t day, std::int64_t now) {
  StatementScope insert(m_Statements->insertWithdrawal);
  insert->Bind(1, uid).Bind(2, option.id).Bind(3, option.type).Bind(4, option.amount);
  insert->Bind(5, ledgerId).Bind(6, day).Bind(7, now);
  insert->Step();
  if (insert->ConstraintFailed()) throw SqliteError("withdrawal row rejected");
}

int Store::CountWithdrawals(std::int64_t uid, int optionId, std::int64_t day) {
  StatementScope query(m_Statements->countWithdrawals);
  query->Bind(1, uid).Bind(2, optionId).Bind(3, day);
  return query->Step() ? static_cast<int>(query->ColumnInt(0)) : 0;
}

std::vector<WithdrawalRecord> Store::ListWithdrawals(std::int64_t uid, int limit) {
  StatementScope query(m_Statements->listWithdrawals);
  query->Bind(1, uid).Bind(2, limit);
  std::vector<WithdrawalRecord> records;
  while (query->Step()) {
    records.push_back({query->ColumnInt(0), query->ColumnInt(1) != 0, query->ColumnInt(2)});
  }
  return records;
}

LedgerAudit Store::Audit() {
  Transaction transaction(*this);
  SqliteStatement query(m_Db.Handle(), R"(
    SELECT COUNT(*),
           COALESCE(SUM(a.red != s.red OR a.gold != s.gold OR
                        a.pot_red != s.pot_red OR a.pot_gold != s.pot_gold), 0),
           COALESCE(SUM(s.rows), 0)
    FROM accounts a
    JOIN (SELECT acc.uid AS uid,
                 COUNT(l.id) AS rows,
                 COALESCE(SUM(l.red_delta), 0) AS red,
                 COALESCE(SUM(l.gold_delta), 0) AS gold,
                 COALESCE(SUM(l.pot_red_delta), 0) AS pot_red,
                 COALESCE(SUM(l.pot_gold_delta), 0) AS pot_gold
          FROM accounts acc LEFT JOIN ledger l ON l.uid = acc.uid
          GROUP BY acc.uid) s ON s.uid = a.uid)");
  LedgerAudit audit;
  if (query.Step()) {
    audit.accounts = query.ColumnInt(0);
    audit.mismatches = query.ColumnInt(1);
    audit.rows = query.ColumnInt(2);
  }
  SqliteStatement granted(m_Db.Handle(),
                          "SELECT COALESCE(SUM(MAX(red_delta, 0)), 0), "
                          "COALESCE(SUM(MAX(gold_delta, 0)), 0) FROM ledger");
  if (granted.Step()) {
    audit.grantedRed = granted.ColumnInt(0);
    audit.grantedGold = granted.ColumnInt(1);
  }
  return audit;
}

}  // namespace redslice::backend
