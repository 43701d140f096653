#include "Store.h"

#include <fmt/format.h>

#include <sqlite3.h>

#include <charconv>
#include <chrono>

namespace redslice::backend {

namespace {

constexpr int kSchemaVersion = 3;
// Jobs committed together at most; more wait for the next commit.
constexpr std::size_t kMaxBatch = 512;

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

// Version 2: accounts belong to one device; token nonces and rewarded-video views are used
// once; withdrawals can wait for review. Uids made from here on are random (the accounts
// already there keep theirs).
constexpr std::string_view kSchemaV2 = R"(
ALTER TABLE accounts ADD COLUMN device TEXT;
CREATE UNIQUE INDEX accounts_by_device ON accounts (device);
ALTER TABLE withdrawals ADD COLUMN state TEXT NOT NULL DEFAULT 'paid';
CREATE INDEX withdrawals_by_state ON withdrawals (state, id);
CREATE TABLE used_nonces (
  nonce      TEXT    PRIMARY KEY,
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX used_nonces_by_expiry ON used_nonces (expires_at);
CREATE TABLE ad_views (
  view       TEXT    PRIMARY KEY,
  uid        INTEGER NOT NULL,
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
)";

// Version 3: the operator console. Accounts can be suspended; operators' decisions name them
// in the ledger; the risk checks' refusals are kept for review. The indexes serve the
// console's day totals (covering), new accounts per day and an account's refusals.
constexpr std::string_view kSchemaV3 = R"(
ALTER TABLE accounts ADD COLUMN suspended INTEGER NOT NULL DEFAULT 0;
CREATE INDEX accounts_by_created ON accounts (created_at);
ALTER TABLE ledger ADD COLUMN operator TEXT;
CREATE INDEX ledger_by_day ON ledger (day, kind, red_delta, gold_delta);
CREATE TABLE refusals (
  id         INTEGER PRIMARY KEY,
  uid        INTEGER NOT NULL,
  device     TEXT    NOT NULL,
  address    TEXT    NOT NULL,
  path       TEXT    NOT NULL,
  code       INTEGER NOT NULL,
  reason     TEXT    NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX refusals_by_time ON refusals (created_at);
CREATE INDEX refusals_by_uid ON refusals (uid, id);
CREATE TABLE operators (
  name       TEXT    PRIMARY KEY,
  password   TEXT    NOT NULL,
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
)";

constexpr std::string_view kAccountColumns =
    "uid, openid, nick_name, red, gold, pot_red, pot_gold, created_at, COALESCE(device, ''), "
    "suspended";
constexpr std::string_view kWithdrawalColumns =
    "id, uid, option_id, type, amount, state, created_at";

Account ReadAccount(const SqliteStatement& row) {
  return Account{row.ColumnInt(0),  row.ColumnText(1),    row.ColumnText(2), row.ColumnInt(3),
                 row.ColumnInt(4),  row.ColumnInt(5),     row.ColumnInt(6),  row.ColumnInt(7),
                 row.ColumnText(8), row.ColumnInt(9) != 0};
}

WithdrawalState StateNamed(std::string_view name) {
  for (const auto state :
       {WithdrawalState::Paid, WithdrawalState::Pending, WithdrawalState::Rejected}) {
    if (WithdrawalStateName(state) == name) return state;
  }
  throw SqliteError(fmt::format("unknown withdrawal state '{}'", name));
}

Withdrawal ReadWithdrawal(const SqliteStatement& row) {
  return Withdrawal{row.ColumnInt(0),
                    row.ColumnInt(1),
                    static_cast<int>(row.ColumnInt(2)),
                    static_cast<int>(row.ColumnInt(3)),
                    row.ColumnInt(4),
                    StateNamed(row.ColumnText(5)),
                    row.ColumnInt(6)};
}

}  // namespace

std::string_view WithdrawalStateName(WithdrawalState state) {
  switch (state) {
    case WithdrawalState::Paid:
      return "paid";
    case WithdrawalState::Pending:
      return "pending";
    case WithdrawalState::Rejected:
      return "rejected";
  }
  return "paid";
}

struct Store::Statements {
  explicit Statements(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        rollback(db, "ROLLBACK"),
        savepoint(db, "SAVEPOINT job"),
        undoJob(db, "ROLLBACK TO job"),
        release(db, "RELEASE job"),
        findAccount(db, fmt::format("SELECT {} FROM accounts WHERE uid = ?1", kAccountColumns)),
        findByOpenid(db, fmt::format("SELECT {} FROM accounts WHERE openid = ?1", kAccountColumns)),
        findByDevice(db, fmt::format("SELECT {} FROM accounts WHERE device = ?1", kAccountColumns)),
        createAccount(db,
                      "INSERT INTO accounts (uid, openid, nick_name, channel, device, created_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        setChannel(db, "UPDATE accounts SET channel = ?2 WHERE uid = ?1"),
        countToday(db, "SELECT count FROM daily_counts WHERE uid = ?1 AND kind = ?2 AND day = ?3"),
        countEver(db,
                  "SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?2"),
        countUp(db,
                "INSERT INTO daily_counts (uid, kind, day, count) VALUES (?1, ?2, ?3, 1) "
                "ON CONFLICT (uid, kind, day) DO UPDATE SET count = count + 1"),
        countAdVideo(db, "SELECT ad_videos FROM accounts WHERE uid = ?1"),
        keyUsed(db, "SELECT 1 FROM ledger WHERE grant_key = ?1"),
        useNonce(db, "INSERT INTO used_nonces (nonce, expires_at) VALUES (?1, ?2)"),
        forgetNonces(db, "DELETE FROM used_nonces WHERE expires_at < ?1"),
        useAdView(db, "INSERT INTO ad_views (view, uid, created_at) VALUES (?1, ?2, ?3)"),
        insertLedger(db,
                     "INSERT INTO ledger (uid, kind, grant_key, ad_id, red_delta, gold_delta, "
                     "pot_red_delta, pot_gold_delta, ad_video, day, created_at, operator) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
        moveBalances(db,
                     "UPDATE accounts SET red = red + ?2, gold = gold + ?3, "
                     "pot_red = pot_red + ?4, pot_gold = pot_gold + ?5, "
                     "ad_videos = ad_videos + ?6 WHERE uid = ?1"),
        insertWithdrawal(db,
                         "INSERT INTO withdrawals (uid, option_id, type, amount, paid, ledger_id, "
                         "day, created_at, state) VALUES (?1, ?2, ?3, ?4, ?8 = 'paid', ?5, ?6, "
                         "?7, ?8)"),
        countWithdrawals(
            db, "SELECT COUNT(*) FROM withdrawals WHERE uid = ?1 AND option_id = ?2 AND day = ?3"),
        countRejected(db, "SELECT 1 FROM withdrawals WHERE uid = ?1 AND state = 'rejected'"),
        listWithdrawals(db,
                        "SELECT amount, paid, created_at FROM withdrawals WHERE uid = ?1 "
                        "ORDER BY id DESC LIMIT ?2"),
        findWithdrawal(db,
                       fmt::format("SELECT {} FROM withdrawals WHERE id = ?1", kWithdrawalColumns)),
        listInState(db, fmt::format("SELECT {} FROM withdrawals WHERE ?1 IS NULL OR state = ?1 "
                                    "ORDER BY id",
                                    kWithdrawalColumns)),
        setWithdrawalState(db,
                           "UPDATE withdrawals SET state = ?2, paid = ?2 = 'paid' WHERE id = ?1") {}

  SqliteStatement begin, commit, rollback, savepoint, undoJob, release;
  SqliteStatement findAccount, findByOpenid, findByDevice, createAccount, setChannel;
  SqliteStatement countToday, countEver, countUp, countAdVideo, keyUsed;
  SqliteStatement useNonce, forgetNonces, useAdView;
  SqliteStatement insertLedger, moveBalances;
  SqliteStatement insertWithdrawal, countWithdrawals, countRejected, listWithdrawals;
  SqliteStatement findWithdrawal, listInState, setWithdrawalState;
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
  Migrate(path);
  m_Statements = std::make_unique<Statements>(m_Db.Handle());
  m_Writer = std::thread([this] { WriterLoop(); });
}

Store::~Store() {
  {
    std::lock_guard lock(m_QueueMutex);
    m_Stopping = true;
  }
  m_QueueReady.notify_all();
  m_Writer.join();
}

void Store::Migrate(const std::string& path) {
  m_Db.Exec("BEGIN IMMEDIATE");
  try {
    const std::int64_t version = m_Db.QueryInt("PRAGMA user_version");
    const bool fresh = m_Db.QueryInt("SELECT COUNT(*) FROM sqlite_master") == 0;
    if (!fresh && version < 1) {
      throw SqliteError(fmt::format("'{}' is not a backend database", path));
    }
    m_Db.Exec(kSchema);
    if (version < 2) m_Db.Exec(kSchemaV2);
    if (version < 3) m_Db.Exec(kSchemaV3);
    m_Db.Exec(fmt::format("PRAGMA user_version = {}", kSchemaVersion));
    m_Db.Exec("COMMIT");
  } catch (...) {
    m_Db.Exec("ROLLBACK");
    throw;
  }
}

void Store::Run(const std::function<bool()>& body) {
  Job job;
  job.body = &body;
  std::unique_lock lock(m_QueueMutex);
  if (m_Stopping) throw SqliteError("the store is closing");
  m_Queue.push_back(&job);
  m_QueueReady.notify_one();
  m_BatchDone.wait(lock, [&] { return job.done; });
  if (job.error) std::rethrow_exception(job.error);
}

void Store::WriterLoop() {
  std::vector<Job*> batch;
  for (;;) {
    {
      std::unique_lock lock(m_QueueMutex);
      m_QueueReady.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
      if (m_Queue.empty()) return;  // stopping, and every job answered
      while (!m_Queue.empty() && batch.size() < kMaxBatch) {
        batch.push_back(m_Queue.front());
        m_Queue.pop_front();
      }
    }
    RunBatch(batch);
    {
      std::lock_guard lock(m_QueueMutex);
      for (Job* job : batch) job->done = true;
    }
    m_BatchDone.notify_all();
    batch.clear();
  }
}

void Store::RunBatch(std::vector<Job*>& batch) {
  try {
    StatementScope(m_Statements->begin)->Step();
  } catch (...) {
    for (Job* job : batch) job->error = std::current_exception();
    return;
  }
  for (Job* job : batch) RunInSavepoint(*job);
  try {
    const auto started = std::chrono::steady_clock::now();
    StatementScope(m_Statements->commit)->Step();
    m_CommitSeconds.Observe(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  } catch (...) {
    // Nothing of the batch is on disk: every job of it fails, kept or not.
    for (Job* job : batch) job->error = std::current_exception();
    try {
      StatementScope(m_Statements->rollback)->Step();
    } catch (const SqliteError&) {
      // A failed commit may have rolled back already.
    }
  }
}

void Store::RunInSavepoint(Job& job) {
  StatementScope(m_Statements->savepoint)->Step();
  bool keep = false;
  try {
    keep = (*job.body)();
  } catch (...) {
    job.error = std::current_exception();
  }
  if (!keep) StatementScope(m_Statements->undoJob)->Step();
  StatementScope(m_Statements->release)->Step();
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

std::optional<Account> Store::FindAccountByDevice(std::string_view device) {
  StatementScope query(m_Statements->findByDevice);
  query->Bind(1, device);
  if (!query->Step()) return std::nullopt;
  return ReadAccount(*query);
}

bool Store::CreateAccount(std::int64_t uid, std::string_view openid, std::string_view nickName,
                          std::string_view channel, std::string_view device, std::int64_t now) {
  if (FindAccount(uid)) return false;
  StatementScope insert(m_Statements->createAccount);
  insert->Bind(1, uid).Bind(2, openid).Bind(3, nickName).Bind(4, channel).Bind(5, device);
  insert->Bind(6, now);
  insert->Step();
  if (insert->ConstraintFailed()) throw SqliteError("account already exists");
  return true;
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

bool Store::UseNonce(std::string_view nonce, std::int64_t expiresAt) {
  StatementScope insert(m_Statements->useNonce);
  insert->Bind(1, nonce).Bind(2, expiresAt);
  insert->Step();
  return !insert->ConstraintFailed();
}

void Store::ForgetNonces(std::int64_t now) {
  StatementScope remove(m_Statements->forgetNonces);
  remove->Bind(1, now);
  remove->Step();
}

bool Store::UseAdView(std::string_view view, std::int64_t uid, std::int64_t now) {
  StatementScope insert(m_Statements->useAdView);
  insert->Bind(1, view).Bind(2, uid).Bind(3, now);
  insert->Step();
  return !insert->ConstraintFailed();
}

std::optional<std::int64_t> Store::Record(const LedgerEntry& entry) {
  StatementScope insert(m_Statements->insertLedger);
  insert->Bind(1, entry.uid).Bind(2, LedgerKindName(entry.kind));
  entry.key ? insert->Bind(3, *entry.key) : insert->BindNull(3);
  entry.adId ? insert->Bind(4, *entry.adId) : insert->BindNull(4);
  insert->Bind(5, entry.red).Bind(6, entry.gold).Bind(7, entry.potRed).Bind(8, entry.potGold);
  insert->Bind(9, entry.adVideo ? 1 : 0).Bind(10, entry.day).Bind(11, entry.createdAt);
  entry.operatorName ? insert->Bind(12, *entry.operatorName) : insert->BindNull(12);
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

std::int64_t Store::AddWithdrawal(std::int64_t uid, const WithdrawOption& option,
                                  std::int64_t ledgerId, WithdrawalState state, std::int64_t day,
                                  std::int64_t now) {
  StatementScope insert(m_Statements->insertWithdrawal);
  insert->Bind(1, uid).Bind(2, option.id).Bind(3, option.type).Bind(4, option.amount);
  insert->Bind(5, ledgerId).Bind(6, day).Bind(7, now).Bind(8, WithdrawalStateName(state));
  insert->Step();
  if (insert->ConstraintFailed()) throw SqliteError("withdrawal row rejected");
  return m_Db.LastInsertId();
}

bool Store::HasRejectedWithdrawal(std::int64_t uid) {
  StatementScope query(m_Statements->countRejected);
  query->Bind(1, uid);
  return query->Step();
}

std::optional<Withdrawal> Store::FindWithdrawal(std::int64_t id) {
  StatementScope query(m_Statements->findWithdrawal);
  query->Bind(1, id);
  if (!query->Step()) return std::nullopt;
  return ReadWithdrawal(*query);
}

std::vector<Withdrawal> Store::ListWithdrawalsIn(std::optional<WithdrawalState> state) {
  StatementScope query(m_Statements->listInState);
  state ? query->Bind(1, WithdrawalStateName(*state)) : query->BindNull(1);
  std::vector<Withdrawal> rows;
  while (query->Step()) rows.push_back(ReadWithdrawal(*query));
  return rows;
}

void Store::SetWithdrawalState(std::int64_t id, WithdrawalState state) {
  StatementScope update(m_Statements->setWithdrawalState);
  update->Bind(1, id).Bind(2, WithdrawalStateName(state));
  update->Step();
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
  LedgerAudit audit;
  Run([&] {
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
    return false;
  });
  return audit;
}

bool Store::SetSuspended(std::int64_t uid, bool suspended) {
  SqliteStatement update(m_Db.Handle(), "UPDATE accounts SET suspended = ?2 WHERE uid = ?1");
  update.Bind(1, uid).Bind(2, suspended ? 1 : 0);
  update.Step();
  return sqlite3_changes(m_Db.Handle()) > 0;
}

void Store::AddRefusal(const RefusalRow& row) {
  SqliteStatement insert(m_Db.Handle(),
                         "INSERT INTO refusals (uid, device, address, path, code, reason, "
                         "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  insert.Bind(1, row.uid).Bind(2, row.device).Bind(3, row.address).Bind(4, row.path);
  insert.Bind(5, row.code).Bind(6, row.reason).Bind(7, row.createdAt);
  insert.Step();
}

std::vector<Account> Store::SearchAccounts(std::string_view text, int limit) {
  // The fragment is matched literally: LIKE's own wildcards in it are escaped.
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  SqliteStatement query(m_Db.Handle(),
                        fmt::format("SELECT {} FROM accounts WHERE uid = ?1 OR nick_name LIKE ?2 "
                                    "ESCAPE '\\' ORDER BY uid = ?1 DESC, created_at DESC LIMIT ?3",
                                    kAccountColumns));
  std::int64_t uid = -1;
  const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), uid);
  if (rc != std::errc() || end != text.data() + text.size()) uid = -1;
  query.Bind(1, uid).Bind(2, pattern).Bind(3, limit);
  std::vector<Account> accounts;
  while (query.Step()) accounts.push_back(ReadAccount(query));
  return accounts;
}

std::vector<LedgerRow> Store::LedgerOf(std::int64_t uid, std::optional<std::int64_t> beforeId,
                                       int limit) {
  SqliteStatement query(m_Db.Handle(),
                        "SELECT id, kind, red_delta, gold_delta, pot_red_delta, pot_gold_delta, "
                        "COALESCE(ad_id, 0), COALESCE(operator, ''), created_at FROM ledger "
                        "WHERE uid = ?1 AND id < ?2 ORDER BY id DESC LIMIT ?3");
  query.Bind(1, uid).Bind(2, beforeId.value_or(INT64_MAX)).Bind(3, limit);
  std::vector<LedgerRow> rows;
  while (query.Step()) {
    rows.push_back({query.ColumnInt(0), query.ColumnText(1), query.ColumnInt(2), query.ColumnInt(3),
                    query.ColumnInt(4), query.ColumnInt(5), query.ColumnInt(6), query.ColumnText(7),
                    query.ColumnInt(8)});
  }
  return rows;
}

std::int64_t Store::CountLedgerOf(std::int64_t uid) {
  SqliteStatement query(m_Db.Handle(), "SELECT COUNT(*) FROM ledger WHERE uid = ?1");
  query.Bind(1, uid);
  return query.Step() ? query.ColumnInt(0) : 0;
}

std::vector<Withdrawal> Store::WithdrawalsOf(std::int64_t uid, int limit) {
  SqliteStatement query(m_Db.Handle(),
                        fmt::format("SELECT {} FROM withdrawals WHERE uid = ?1 ORDER BY id DESC "
                                    "LIMIT ?2",
                                    kWithdrawalColumns));
  query.Bind(1, uid).Bind(2, limit);
  std::vector<Withdrawal> rows;
  while (query.Step()) rows.push_back(ReadWithdrawal(query));
  return rows;
}

namespace {

RefusalRow ReadRefusal(const SqliteStatement& row) {
  return {row.ColumnInt(0),  row.ColumnInt(1),  row.ColumnText(2),
          row.ColumnText(3), row.ColumnText(4), static_cast<int>(row.ColumnInt(5)),
          row.ColumnText(6), row.ColumnInt(7)};
}

}  // namespace

std::vector<RefusalRow> Store::RefusalsOf(std::int64_t uid, int limit) {
  SqliteStatement query(m_Db.Handle(),
                        "SELECT id, uid, device, address, path, code, reason, created_at "
                        "FROM refusals WHERE uid = ?1 ORDER BY id DESC LIMIT ?2");
  query.Bind(1, uid).Bind(2, limit);
  std::vector<RefusalRow> rows;
  while (query.Step()) rows.push_back(ReadRefusal(query));
  return rows;
}

std::vector<std::string> Store::DevicesSeenFor(std::int64_t uid) {
  SqliteStatement query(m_Db.Handle(),
                        "SELECT device FROM accounts WHERE uid = ?1 AND device IS NOT NULL "
                        "UNION SELECT device FROM refusals WHERE uid = ?1 AND device != ''");
  query.Bind(1, uid);
  std::vector<std::string> devices;
  while (query.Step()) devices.push_back(query.ColumnText(0));
  return devices;
}

std::vector<DayKindTotal> Store::LedgerByDay(std::int64_t firstDay, std::int64_t lastDay) {
  // Read from the covering index ledger_by_day alone.
  SqliteStatement query(m_Db.Handle(),
                        "SELECT day, kind, COUNT(*), SUM(red_delta), SUM(gold_delta) FROM ledger "
                        "WHERE day BETWEEN ?1 AND ?2 GROUP BY day, kind");
  query.Bind(1, firstDay).Bind(2, lastDay);
  std::vector<DayKindTotal> totals;
  while (query.Step()) {
    totals.push_back({query.ColumnInt(0), query.ColumnText(1), query.ColumnInt(2),
                      query.ColumnInt(3), query.ColumnInt(4)});
  }
  return totals;
}

std::int64_t Store::CountAccountsCreated(std::int64_t fromMs, std::int64_t toMs) {
  SqliteStatement query(m_Db.Handle(),
                        "SELECT COUNT(*) FROM accounts WHERE created_at >= ?1 AND created_at < ?2");
  query.Bind(1, fromMs).Bind(2, toMs);
  return query.Step() ? query.ColumnInt(0) : 0;
}

std::vector<RefusalGroup> Store::RefusalsByReason(std::int64_t fromMs) {
  SqliteStatement query(m_Db.Handle(),
                        "SELECT code || ' ' || reason, COUNT(*), MAX(created_at) FROM refusals "
                        "WHERE created_at >= ?1 GROUP BY code, reason ORDER BY COUNT(*) DESC");
  query.Bind(1, fromMs);
  std::vector<RefusalGroup> groups;
  while (query.Step()) {
    groups.push_back({query.ColumnText(0), 0, query.ColumnInt(1), query.ColumnInt(2), {}});
  }
  return groups;
}

std::vector<RefusalGroup> Store::FlaggedBy(RefusalGrouping grouping, std::int64_t fromMs,
                                           int limit) {
  // The grouping picks one of three fixed texts; nothing from outside reaches the SQL.
  const char* column = grouping == RefusalGrouping::Account  ? "uid"
                       : grouping == RefusalGrouping::Device ? "device"
                                                             : "address";
  SqliteStatement query(
      m_Db.Handle(),
      fmt::format("SELECT {0}, MAX(uid), COUNT(*), MAX(created_at), GROUP_CONCAT(DISTINCT reason) "
                  "FROM refusals WHERE created_at >= ?1 AND {0} != {1} GROUP BY {0} "
                  "ORDER BY COUNT(*) DESC, MAX(created_at) DESC LIMIT ?2",
                  column, grouping == RefusalGrouping::Account ? "0" : "''"));
  query.Bind(1, fromMs).Bind(2, limit);
  std::vector<RefusalGroup> groups;
  while (query.Step()) {
    groups.push_back({query.ColumnText(0), query.ColumnInt(1), query.ColumnInt(2),
                      query.ColumnInt(3), query.ColumnText(4)});
  }
  return groups;
}

std::vector<std::pair<std::string, std::int64_t>> Store::CountWithdrawalsByState() {
  SqliteStatement query(m_Db.Handle(),
                        "SELECT state, COUNT(*) FROM withdrawals GROUP BY state ORDER BY state");
  std::vector<std::pair<std::string, std::int64_t>> counts;
  while (query.Step()) counts.emplace_back(query.ColumnText(0), query.ColumnInt(1));
  return counts;
}

std::optional<std::string> Store::OperatorPassword(std::string_view name) {
  SqliteStatement query(m_Db.Handle(), "SELECT password FROM operators WHERE name = ?1");
  query.Bind(1, name);
  if (!query.Step()) return std::nullopt;
  return query.ColumnText(0);
}

void Store::SetOperatorPassword(std::string_view name, std::string_view record, std::int64_t now) {
  SqliteStatement upsert(m_Db.Handle(),
                         "INSERT INTO operators (name, password, created_at) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (name) DO UPDATE SET password = ?2");
  upsert.Bind(1, name).Bind(2, record).Bind(3, now);
  upsert.Step();
}

bool Store::HasOperators() {
  return m_Db.QueryInt("SELECT COUNT(*) FROM operators") > 0;
}

}  // namespace redslice::backend
