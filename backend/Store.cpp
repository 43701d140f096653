/*
 * Keeps accounts, the money ledger, withdrawals, refusals, rate buckets and operators in SQL
 * tables, and turns result rows into the structs of the header. The texts are prepared once at
 * construction and afterwards named by index, so most methods bind their values, execute one
 * statement and read its columns by position. Such methods belong inside a job passed to Run,
 * which decides whether their writes stay; Audit starts its own job. Refusals noted during a job
 * travel through a thread-local list and are written in a second transaction after the first has
 * ended. Money moves through Record, which keeps the ledger row, the balances and the daily count
 * in step.
 */
#include "Store.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "Migrations.h"

namespace redslice::backend {

namespace {

// The statements, by index into kStatements.
enum Statement : std::size_t {
  // Each value is a position in kStatements, and only the order ties the two lists together: a
  // statement added or moved in one has to be added or moved at the same place in the other.
  kFindAccount,
  kLockAccount,
  kFindByOpenid,
  kFindByDevice,
  kCreateAccount,
  kSetChannel,
  kSetPlayMark,
  kFlag,
  kRefusalsOf,
  kCountToday,
  kCountEver,
  kCountUp,
  kCountAdVideo,
  kStateCounts,
  kKeyUsed,
  kUseNonce,
  kForgetNonces,
  kLockBucket,
  kSaveBucket,
  kForgetBuckets,
  kUseAdView,
  kInsertLedger,
  kMoveBalances,
  kInsertWithdrawal,
  kCountWithdrawals,
  kCountRejected,
  kListWithdrawals,
  kFindWithdrawal,
  kListInState,
  kSetWithdrawalState,
  kSetSuspended,
  kSearchAccounts,
  kLedgerOf,
  kCountLedgerOf,
  kWithdrawalsOf,
  kDevicesSeenFor,
  kLedgerByDay,
  kCountAccountsCreated,
  kRefusalsByReason,
  kFlaggedAccounts,
  kFlaggedDevices,
  kFlaggedAddresses,
  kWithdrawalsByState,
  kOperatorPassword,
  kSetOperatorPassword,
  kCountOperators,
};

// AccountFrom reads these columns by position, so a change of order here needs the same change
// there. A NULL device is read as an empty string.
#define REDSLICE_ACCOUNT_COLUMNS                                                             \
  "uid, openid, nick_name, red, gold, pot_red, pot_gold, created_at, COALESCE(device, ''), " \
  "play_mark, suspended"
// Refusals counted from day ?1 on, by one column and reason; the reasons of a key are joined by
// the caller.
#define REDSLICE_FLAGGED_BY(key, column, skip)                        \
  "SELECT " key                                                       \
  ", MAX(uid), reason, SUM(count), MAX(last_at) FROM refusals WHERE " \
  "day >= ?1 AND " column " != " skip " GROUP BY " column ", reason"
// Read by position in WithdrawalOf, which expects exactly this order.
#define REDSLICE_WITHDRAWAL_COLUMNS "id, uid, option_id, type, amount, state, created_at"

// In the order of Statement. Conflicts a request can cause (a replayed key, nonce or view, an
// account made twice at once) are ON CONFLICT clauses, so they are answers, not failures that
// would end the transaction.
const std::vector<std::string> kStatements = {
    "SELECT " REDSLICE_ACCOUNT_COLUMNS " FROM accounts WHERE uid = ?1",
    "SELECT " REDSLICE_ACCOUNT_COLUMNS " FROM accounts WHERE uid = ?1{for_update}",
    "SELECT " REDSLICE_ACCOUNT_COLUMNS " FROM accounts WHERE openid = ?1",
    "SELECT " REDSLICE_ACCOUNT_COLUMNS " FROM accounts WHERE device = ?1",
    "INSERT INTO accounts (uid, openid, nick_name, channel, device, created_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING RETURNING uid",
    "UPDATE accounts SET channel = ?2 WHERE uid = ?1",
    "UPDATE accounts SET play_mark = ?2 WHERE uid = ?1",
    "INSERT INTO refusals (uid, reason, day, count, first_at, last_at, device, address) "
    "VALUES (?1, ?2, ?3, 1, ?4, ?4, ?5, ?6) ON CONFLICT (uid, reason, day) DO UPDATE "
    "SET count = refusals.count + 1, last_at = ?4, device = ?5, address = ?6",
    "SELECT uid, reason, device, address, day, last_at, count FROM refusals WHERE uid = ?1 "
    "ORDER BY last_at DESC",
    "SELECT count FROM daily_counts WHERE uid = ?1 AND kind = ?2 AND day = ?3",
    "SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?2",
    "INSERT INTO daily_counts (uid, kind, day, count) VALUES (?1, ?2, ?3, 1) "
    "ON CONFLICT (uid, kind, day) DO UPDATE SET count = daily_counts.count + 1",
    "SELECT ad_videos FROM accounts WHERE uid = ?1",
    // The four counts a reply reports, each read through the key as CountKind reads it.
    "SELECT (SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?2 AND "
    "day = ?6), "
    "(SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?3), "
    "(SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?4 AND "
    "day = ?6), "
    "(SELECT COALESCE(SUM(count), 0) FROM daily_counts WHERE uid = ?1 AND kind = ?5)",
    "SELECT 1 FROM ledger WHERE grant_key = ?1",
    "INSERT INTO used_nonces (nonce, expires_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING "
    "RETURNING 1",
    "DELETE FROM used_nonces WHERE expires_at < ?1",
    "INSERT INTO rate_buckets (name, level, at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (name) DO UPDATE SET level = rate_buckets.level RETURNING level, at",
    "INSERT INTO rate_buckets (name, level, at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (name) DO UPDATE SET level = ?2, at = ?3",
    "DELETE FROM rate_buckets WHERE at < ?1",
    "INSERT INTO ad_views (view, uid, created_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING "
    "RETURNING 1",
    "INSERT INTO ledger (uid, kind, grant_key, ad_id, red_delta, gold_delta, pot_red_delta, "
    "pot_gold_delta, ad_video, day, created_at, decided_by) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) ON CONFLICT DO NOTHING "
    "RETURNING id",
    "UPDATE accounts SET red = red + ?2, gold = gold + ?3, pot_red = pot_red + ?4, "
    "pot_gold = pot_gold + ?5, ad_videos = ad_videos + ?6 WHERE uid = ?1 "
    "RETURNING " REDSLICE_ACCOUNT_COLUMNS,
    "INSERT INTO withdrawals (uid, option_id, type, amount, paid, ledger_id, day, created_at, "
    "state) VALUES (?1, ?2, ?3, ?4, CASE WHEN ?8 = 'paid' THEN 1 ELSE 0 END, ?5, ?6, ?7, ?8) "
    "RETURNING id",
    "SELECT COUNT(*) FROM withdrawals WHERE uid = ?1 AND option_id = ?2 AND day = ?3",
    "SELECT 1 FROM withdrawals WHERE uid = ?1 AND state = 'rejected'",
    "SELECT amount, paid, created_at FROM withdrawals WHERE uid = ?1 ORDER BY id DESC LIMIT ?2",
    "SELECT " REDSLICE_WITHDRAWAL_COLUMNS " FROM withdrawals WHERE id = ?1{for_update}",
    "SELECT " REDSLICE_WITHDRAWAL_COLUMNS
    " FROM withdrawals WHERE CAST(?1 AS TEXT) IS NULL OR state = ?1 ORDER BY id",
    "UPDATE withdrawals SET state = ?2, paid = CASE WHEN ?2 = 'paid' THEN 1 ELSE 0 END "
    "WHERE id = ?1",
    "UPDATE accounts SET suspended = ?2 WHERE uid = ?1 RETURNING uid",
    // The console's queries. A nickname fragment is matched literally: the caller escapes
    // LIKE's wildcards with "\\".
    "SELECT " REDSLICE_ACCOUNT_COLUMNS
    " FROM accounts WHERE uid = ?1 OR nick_name LIKE ?2 "
    "ESCAPE '\\' ORDER BY CASE WHEN uid = ?1 THEN 0 ELSE 1 END, created_at DESC LIMIT ?3",
    "SELECT id, kind, red_delta, gold_delta, pot_red_delta, pot_gold_delta, COALESCE(ad_id, 0), "
    "COALESCE(decided_by, ''), created_at FROM ledger WHERE uid = ?1 AND id < ?2 "
    "ORDER BY id DESC LIMIT ?3",
    "SELECT COUNT(*) FROM ledger WHERE uid = ?1",
    "SELECT " REDSLICE_WITHDRAWAL_COLUMNS
    " FROM withdrawals WHERE uid = ?1 ORDER BY id DESC "
    "LIMIT ?2",
    "SELECT device FROM accounts WHERE uid = ?1 AND device IS NOT NULL "
    "UNION SELECT device FROM refusals WHERE uid = ?1 AND device != ''",
    // Read from the covering index ledger_by_day alone.
    "SELECT day, kind, COUNT(*), SUM(red_delta), SUM(gold_delta) FROM ledger "
    "WHERE day BETWEEN ?1 AND ?2 GROUP BY day, kind",
    "SELECT COUNT(*) FROM accounts WHERE created_at >= ?1 AND created_at < ?2",
    "SELECT reason, SUM(count), MAX(last_at) FROM refusals WHERE day >= ?1 GROUP BY reason "
    "ORDER BY SUM(count) DESC, reason",
    REDSLICE_FLAGGED_BY("CAST(uid AS TEXT)", "uid", "0"),
    REDSLICE_FLAGGED_BY("device", "device", "''"),
    REDSLICE_FLAGGED_BY("address", "address", "''"),
    "SELECT state, COUNT(*) FROM withdrawals GROUP BY state ORDER BY state",
    "SELECT password FROM operators WHERE name = ?1",
    "INSERT INTO operators (name, password, created_at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (name) DO UPDATE SET password = excluded.password",
    "SELECT COUNT(*) FROM operators",
};

#undef REDSLICE_FLAGGED_BY
#undef REDSLICE_ACCOUNT_COLUMNS
#undef REDSLICE_WITHDRAWAL_COLUMNS

// Recomputes each account's two balances and two pots from its ledger rows and counts the accounts
// where any of the four differs. With rows of +800 and -300 red, an account holding 500 agrees and
// one holding 800 is a mismatch. The LEFT JOIN keeps accounts that have no rows, whose sums are
// then 0, so a balance without any ledger row is found too. The outer COALESCE covers a table
// without accounts, where SUM gives NULL.
constexpr std::string_view kAuditAccounts = R"(
    SELECT COUNT(*),
           COALESCE(SUM(CASE WHEN a.red != s.red OR a.gold != s.gold OR
                                  a.pot_red != s.pot_red OR a.pot_gold != s.pot_gold
                             THEN 1 ELSE 0 END), 0),
           COALESCE(SUM(s.rows), 0)
    FROM accounts a
    JOIN (SELECT acc.uid AS uid,
                 COUNT(l.id) AS rows,
                 COALESCE(SUM(l.red_delta), 0) AS red,
                 COALESCE(SUM(l.gold_delta), 0) AS gold,
                 COALESCE(SUM(l.pot_red_delta), 0) AS pot_red,
                 COALESCE(SUM(l.pot_gold_delta), 0) AS pot_gold
          FROM accounts acc LEFT JOIN ledger l ON l.uid = acc.uid
          GROUP BY acc.uid) s ON s.uid = a.uid)";
// Adds up only the positive movements, so money that left a balance does not lower the total: rows
// of +800 and -300 count as 800 granted. Pot movements are not part of it.
constexpr std::string_view kAuditGranted =
    "SELECT COALESCE(SUM(CASE WHEN red_delta > 0 THEN red_delta ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN gold_delta > 0 THEN gold_delta ELSE 0 END), 0) FROM ledger";

// The positions follow the shared account column list, and the fields are filled in the order
// Account declares them. The suspended flag is stored as an integer, where anything but 0 means
// true.
Account AccountFrom(const SqlRow& row) {
  return Account{row.Int(0), row.Text(1), row.Text(2), row.Int(3), row.Int(4),      row.Int(5),
                 row.Int(6), row.Int(7),  row.Text(8), row.Int(9), row.Int(10) != 0};
}

// Turns a lookup that matched no row into an empty optional, so callers need not inspect rows
// themselves.
std::optional<Account> AccountOf(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  return AccountFrom(rows.front());
}

// The inverse of WithdrawalStateName, found by trying each state's name. A new state has to be
// added to this list as well, or reading a row that holds it throws.
WithdrawalState StateNamed(std::string_view name) {
  for (const auto state :
       {WithdrawalState::Paid, WithdrawalState::Pending, WithdrawalState::Rejected}) {
    if (WithdrawalStateName(state) == name) return state;
  }
  throw StoreError(fmt::format("unknown withdrawal state '{}'", name));
}

// An unknown state name in the row throws from here, so one such row fails the whole read rather
// than being skipped.
Withdrawal WithdrawalOf(const SqlRow& row) {
  return Withdrawal{row.Int(0),
                    row.Int(1),
                    static_cast<int>(row.Int(2)),
                    static_cast<int>(row.Int(3)),
                    row.Int(4),
                    StateNamed(row.Text(5)),
                    row.Int(6)};
}

// No row counts as 0. The count for one day relies on this, because a day on which nothing was
// counted has no row at all.
int FirstInt(const SqlRows& rows) {
  return rows.empty() ? 0 : static_cast<int>(rows.front().Int(0));
}

// Copies the characters into a string of its own, so the bound value does not depend on how long
// the caller's view stays valid.
SqlValue TextOf(std::string_view text) {
  return std::string(text);
}

// An unset optional becomes the monostate alternative, which is bound as SQL NULL; a set one is
// bound as its value.
template <typename T>
SqlValue OrNull(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

SqlValue KindOf(LedgerKind kind) {
  return std::string(LedgerKindName(kind));
}

}  // namespace

// These names are what the state column holds, and several statements spell 'paid' and 'rejected'
// out in their SQL. A name changed here has to change there and in the stored rows too.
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

// Migration comes first because the statements name tables and columns that have to exist by the
// time they are prepared.
Store::Store(const std::string& target, int connections) : m_Db(OpenDatabase(target, connections)) {
  Migrate(*m_Db);
  m_Db->Prepare(kStatements);
}

Store::~Store() = default;

namespace {
// The flags of the job running on this thread (a job may run again after a retry: it starts
// with none).
thread_local std::vector<RefusalFlag>* t_Flags = nullptr;
}  // namespace

// The list of flags lives on the caller's stack while the job may run on another thread, such as
// SQLite's writer. That is why the thread-local pointer is set inside the lambda, on the thread
// that runs the job, and not before the call. The list outlives its use because the database's Run
// returns only after the job is over.
void Store::Run(const std::function<bool()>& job) {
  std::vector<RefusalFlag> flags;
  m_Db->Run([&] {
    // A retried job flags its refusal again, so whatever the abandoned attempt left behind is
    // dropped; otherwise one refusal would be counted twice.
    flags.clear();
    t_Flags = &flags;
    // The destructor also runs when the job throws. Without it the thread would keep a pointer to
    // a list that is gone once Run returns, and a later Flag there would write through it.
    struct Reset {
      ~Reset() { t_Flags = nullptr; }
    } reset;
    return job();
  });
  // Reached whether the job kept or undid its writes, but not when it threw: the exception leaves
  // Run above and the flags are lost with it.
  if (!flags.empty()) WriteFlags(flags);
}

// Goes to the database's Run directly rather than to Store::Run, so no new list of flags is set up
// for this transaction. Only a StoreError is swallowed; other exceptions still reach the caller of
// Run.
void Store::WriteFlags(const std::vector<RefusalFlag>& flags) {
  try {
    m_Db->Run([&] {
      for (const RefusalFlag& flag : flags) {
        // Each flag adds exactly 1, whatever its own count field says. Three refusals with the
        // same account, reason and day leave one row with count 3, the first one's first_at, and
        // the last one's time, device and address.
        ExecuteLater(kFlag, {flag.uid, TextOf(flag.reason), flag.day, flag.at, TextOf(flag.device),
                             TextOf(flag.address)});
      }
      return true;
    });
  } catch (const StoreError& fault) {
    // Counting a refusal never turns it into a failure: the request was refused either way.
    fmt::print(stderr, "[backend] refusal not counted: {}\n", fault.what());
  }
}

// Outside a job there is no list, and the flag is silently dropped.
void Store::Flag(RefusalFlag flag) {
  if (t_Flags) t_Flags->push_back(std::move(flag));
}

// Here count is the stored total for that account, reason and day, unlike in a flag on its way in.
std::vector<RefusalFlag> Store::RefusalsOf(std::int64_t uid) {
  std::vector<RefusalFlag> rows;
  for (const SqlRow& row : Execute(kRefusalsOf, {uid})) {
    rows.push_back(
        {row.Int(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4), row.Int(5), row.Int(6)});
  }
  return rows;
}

// The order of the values matters: the first is ?1 in the statement's text, the second ?2, and so
// on.
SqlRows Store::Execute(std::size_t statement, std::initializer_list<SqlValue> params) {
  return m_Db->Execute(statement, params);
}

void Store::ExecuteLater(std::size_t statement, std::initializer_list<SqlValue> params) {
  m_Db->ExecuteLater(statement, params);
}

std::optional<Account> Store::FindAccount(std::int64_t uid) {
  return AccountOf(Execute(kFindAccount, {uid}));
}

// The statement is that of FindAccount plus the {for_update} marker, which stands where a row lock
// is requested.
std::optional<Account> Store::LockAccount(std::int64_t uid) {
  return AccountOf(Execute(kLockAccount, {uid}));
}

std::optional<Account> Store::FindAccountByOpenid(std::string_view openid) {
  return AccountOf(Execute(kFindByOpenid, {TextOf(openid)}));
}

std::optional<Account> Store::FindAccountByDevice(std::string_view device) {
  return AccountOf(Execute(kFindByDevice, {TextOf(device)}));
}

// RETURNING yields a row only for an actual insert. The conflict clause names no column, so a
// clash on any unique one gives an empty result and false instead of an error.
bool Store::CreateAccount(std::int64_t uid, std::string_view openid, std::string_view nickName,
                          std::string_view channel, std::string_view device, std::int64_t now) {
  return !Execute(kCreateAccount,
                  {uid, TextOf(openid), TextOf(nickName), TextOf(channel), TextOf(device), now})
              .empty();
}

void Store::SetPlayMark(std::int64_t uid, std::int64_t at) {
  ExecuteLater(kSetPlayMark, {uid, at});
}

void Store::SetChannel(std::int64_t uid, std::string_view channel) {
  ExecuteLater(kSetChannel, {uid, TextOf(channel)});
}

// Reads the per-day counters that Record raises, not the ledger itself. With 3 rows of a kind
// yesterday and 4 today, asking for today gives 4 and leaving the day unset gives 7.
int Store::CountKind(std::int64_t uid, LedgerKind kind, std::optional<std::int64_t> day) {
  return FirstInt(day ? Execute(kCountToday, {uid, KindOf(kind), *day})
                      : Execute(kCountEver, {uid, KindOf(kind)}));
}

// The day is bound once as ?6 and limits only the first and third counts; the second and fourth
// sum over all days. The outer SELECT has no FROM, so it returns one row even for an unknown
// account, and front() is valid. The kinds have to be passed in the order of StateCounts' fields.
StateCounts Store::CountsForState(std::int64_t uid, std::int64_t day) {
  const SqlRows rows =
      Execute(kStateCounts, {uid, KindOf(LedgerKind::Bubble), KindOf(LedgerKind::NewcomerPackage),
                             KindOf(LedgerKind::SavingPot), KindOf(LedgerKind::Withdraw), day});
  const SqlRow& row = rows.front();
  const auto count = [&](std::size_t column) { return static_cast<int>(row.Int(column)); };
  return StateCounts{count(0), count(1), count(2), count(3)};
}

// Reads the running total on the account's row, which Record raises by one for each entry with
// adVideo set. An unknown account gives 0.
int Store::CountAdVideoGrants(std::int64_t uid) {
  return FirstInt(Execute(kCountAdVideo, {uid}));
}

// Only looks, and reserves nothing: what finally stops a second payment is the conflict on the
// ledger insert in Record.
bool Store::KeyUsed(std::string_view key) {
  return !Execute(kKeyUsed, {TextOf(key)}).empty();
}

// Checking and marking are one statement, so two requests with the same nonce cannot both get a
// row back: the later insert meets the conflict and returns none.
bool Store::UseNonce(std::string_view nonce, std::int64_t expiresAt) {
  return !Execute(kUseNonce, {TextOf(nonce), expiresAt}).empty();
}

// The comparison is strict: a nonce whose expiry equals now is kept.
void Store::ForgetNonces(std::int64_t now) {
  ExecuteLater(kForgetNonces, {now});
}

// On a conflict the statement sets level to the value it already has. That changes nothing, yet it
// locks the row and makes RETURNING yield it, where DO NOTHING would return no row. So there is a
// row either way: with fresh at 5000 and a stored level of 1200, the result is 1200 and the stored
// time.
RateBucket Store::LockBucket(std::string_view name, const RateBucket& fresh) {
  const SqlRows rows = Execute(kLockBucket, {TextOf(name), fresh.level, fresh.at});
  return RateBucket{rows.front().Int(0), rows.front().Int(1)};
}

// Overwrites both level and time, so it belongs after LockBucket in the same job; without that
// lock another taker's change could be lost.
void Store::SaveBucket(std::string_view name, const RateBucket& bucket) {
  ExecuteLater(kSaveBucket, {TextOf(name), bucket.level, bucket.at});
}

void Store::ForgetBuckets(std::int64_t before) {
  ExecuteLater(kForgetBuckets, {before});
}

// The view is claimed by the insert itself, as with nonces: a second claim conflicts, whichever
// account makes it, and returns false.
bool Store::UseAdView(std::string_view view, std::int64_t uid, std::int64_t now) {
  return !Execute(kUseAdView, {TextOf(view), uid, now}).empty();
}

// The ledger insert goes first because it is the gate: only if it succeeds do the balances and the
// counter move. An entry of 300 red on an account with 1000 leaves one new row, a balance of 1300
// and that day's count of the kind raised by 1. All of it shares the caller's transaction, so a
// job that returns false undoes the three together.
std::optional<Recorded> Store::Record(const LedgerEntry& entry) {
  const auto inserted =
      Execute(kInsertLedger,
              {entry.uid, KindOf(entry.kind), OrNull(entry.key), OrNull(entry.adId), entry.red,
               entry.gold, entry.potRed, entry.potGold, std::int64_t{entry.adVideo}, entry.day,
               entry.createdAt, OrNull(entry.operatorName)});
  // The key was already used. Returning before the balances are touched is what keeps a repeated
  // request from being paid twice.
  if (inserted.empty()) return std::nullopt;
  // A balance pushed below zero fails its CHECK: a fault of the caller's checks, never a
  // normal refusal, so it ends the request as a store failure. The row comes back as moved,
  // so the reply needs no second read.
  const auto moved = Execute(kMoveBalances, {entry.uid, entry.red, entry.gold, entry.potRed,
                                             entry.potGold, std::int64_t{entry.adVideo}});
  // The ledger row is already inserted at this point, so returning normally could commit a
  // movement that no account reflects. The exception ends the job and undoes it.
  if (moved.empty()) throw StoreError(fmt::format("no account {} to record for", entry.uid));
  // Kept beside the ledger so that a cap check reads one row however long the account lives.
  ExecuteLater(kCountUp, {entry.uid, KindOf(entry.kind), entry.day});
  return Recorded{inserted.front().Int(0), AccountFrom(moved.front())};
}

// Needs the id of the ledger row that took the money, so Record comes first in the same job. The
// paid column is derived from the state inside the statement, 1 for 'paid' and 0 otherwise, so the
// two agree from the start.
std::int64_t Store::AddWithdrawal(std::int64_t uid, const WithdrawOption& option,
                                  std::int64_t ledgerId, WithdrawalState state, std::int64_t day,
                                  std::int64_t now) {
  const auto rows = Execute(kInsertWithdrawal,
                            {uid, std::int64_t{option.id}, std::int64_t{option.type}, option.amount,
                             ledgerId, day, now, TextOf(WithdrawalStateName(state))});
  return rows.front().Int(0);
}

// The statement selects a 1 for each rejected row rather than a number of them, so the answer is
// whether any row came back.
bool Store::HasRejectedWithdrawal(std::int64_t uid) {
  return !Execute(kCountRejected, {uid}).empty();
}

std::optional<Withdrawal> Store::FindWithdrawal(std::int64_t id) {
  const auto rows = Execute(kFindWithdrawal, {id});
  if (rows.empty()) return std::nullopt;
  return WithdrawalOf(rows.front());
}

// An unset state is bound as NULL, which makes the first half of the WHERE true for every row. The
// CAST gives the parameter a type, which an IS NULL test alone does not.
std::vector<Withdrawal> Store::ListWithdrawalsIn(std::optional<WithdrawalState> state) {
  std::vector<Withdrawal> withdrawals;
  for (const auto& row :
       Execute(kListInState, {OrNull(state ? std::optional<std::string>(WithdrawalStateName(*state))
                                           : std::nullopt)})) {
    withdrawals.push_back(WithdrawalOf(row));
  }
  return withdrawals;
}

// Updates paid together with the state, and touches neither the ledger nor the balances: a
// decision that gives money back also needs a Record in the same job. An unknown id changes
// nothing and is not reported.
void Store::SetWithdrawalState(std::int64_t id, WithdrawalState state) {
  ExecuteLater(kSetWithdrawalState, {id, TextOf(WithdrawalStateName(state))});
}

// Counts withdrawals in every state, so a pending or rejected one also uses up the day's allowance
// for that option.
int Store::CountWithdrawals(std::int64_t uid, int optionId, std::int64_t day) {
  return FirstInt(Execute(kCountWithdrawals, {uid, std::int64_t{optionId}, day}));
}

std::vector<WithdrawalRecord> Store::ListWithdrawals(std::int64_t uid, int limit) {
  std::vector<WithdrawalRecord> records;
  for (const auto& row : Execute(kListWithdrawals, {uid, std::int64_t{limit}})) {
    records.push_back({row.Int(0), row.Int(1) != 0, row.Int(2)});
  }
  return records;
}

// Starts a job itself, so it is called from outside one. The results are assigned and not added
// to, so a job that runs again simply overwrites them.
LedgerAudit Store::Audit() {
  LedgerAudit audit;
  Run([&] {
    const auto accounts = m_Db->ExecuteText(kAuditAccounts);
    if (!accounts.empty()) {
      audit.accounts = accounts[0].Int(0);
      audit.mismatches = accounts[0].Int(1);
      audit.rows = accounts[0].Int(2);
    }
    const auto granted = m_Db->ExecuteText(kAuditGranted);
    if (!granted.empty()) {
      audit.grantedRed = granted[0].Int(0);
      audit.grantedGold = granted[0].Int(1);
    }
    // The job only reads, so there is nothing to keep; the figures are already in the caller's
    // audit.
    return false;
  });
  return audit;
}

bool Store::SetSuspended(std::int64_t uid, bool suspended) {
  return !Execute(kSetSuspended, {uid, std::int64_t{suspended}}).empty();
}

// Builds a "contains" pattern in which the text's own wildcards are escaped, so a search for 5%a
// becomes %5\%a% and finds that literal text. An empty text gives %%, which matches any nickname,
// and only the limit bounds the result.
std::vector<Account> Store::SearchAccounts(std::string_view text, int limit) {
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  std::int64_t uid = -1;
  const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), uid);
  // The text counts as a uid only if all of it is a number that fits: 123 looks up uid 123 as well
  // as nicknames containing 123, while 123abc searches nicknames alone. The value -1 stands for no
  // uid.
  if (rc != std::errc() || end != text.data() + text.size()) uid = -1;
  std::vector<Account> accounts;
  // The statement puts an exact uid match first, so the limit cannot cut it off in favour of newer
  // accounts whose nicknames match.
  for (const auto& row : Execute(kSearchAccounts, {uid, pattern, std::int64_t{limit}})) {
    accounts.push_back(AccountFrom(row));
  }
  return accounts;
}

// Pages are chained by passing the last id received as beforeId. With ids 1 to 9 and a limit of 3,
// the first call gives 9, 8, 7 and a call with beforeId 7 gives 6, 5, 4. The comparison is strict,
// so no row appears on two pages.
std::vector<LedgerRow> Store::LedgerOf(std::int64_t uid, std::optional<std::int64_t> beforeId,
                                       int limit) {
  std::vector<LedgerRow> rows;
  for (const auto& row :
       Execute(kLedgerOf, {uid, beforeId.value_or(INT64_MAX), std::int64_t{limit}})) {
    rows.push_back({row.Int(0), row.Text(1), row.Int(2), row.Int(3), row.Int(4), row.Int(5),
                    row.Int(6), row.Text(7), row.Int(8)});
  }
  return rows;
}

std::int64_t Store::CountLedgerOf(std::int64_t uid) {
  return FirstInt(Execute(kCountLedgerOf, {uid}));
}

std::vector<Withdrawal> Store::WithdrawalsOf(std::int64_t uid, int limit) {
  std::vector<Withdrawal> rows;
  for (const auto& row : Execute(kWithdrawalsOf, {uid, std::int64_t{limit}})) {
    rows.push_back(WithdrawalOf(row));
  }
  return rows;
}

// UNION removes duplicates, so a device found both on the account and among its refusals is listed
// once. The statement sets no order.
std::vector<std::string> Store::DevicesSeenFor(std::int64_t uid) {
  std::vector<std::string> devices;
  for (const auto& row : Execute(kDevicesSeenFor, {uid})) devices.push_back(row.Text(0));
  return devices;
}

// Both days are included. A kind without rows on a day has no entry, and the sums are net, with
// negative movements lowering them.
std::vector<DayKindTotal> Store::LedgerByDay(std::int64_t firstDay, std::int64_t lastDay) {
  std::vector<DayKindTotal> totals;
  for (const auto& row : Execute(kLedgerByDay, {firstDay, lastDay})) {
    totals.push_back({row.Int(0), row.Text(1), row.Int(2), row.Int(3), row.Int(4)});
  }
  return totals;
}

// fromMs is included and toMs is not, so adjoining ranges count no account twice.
std::int64_t Store::CountAccountsCreated(std::int64_t fromMs, std::int64_t toMs) {
  return FirstInt(Execute(kCountAccountsCreated, {fromMs, toMs}));
}

// The reason itself is the key here, so uid stays 0 and the joined reasons stay empty.
std::vector<RefusalGroup> Store::RefusalsByReason(std::int64_t firstDay) {
  std::vector<RefusalGroup> groups;
  for (const auto& row : Execute(kRefusalsByReason, {firstDay})) {
    groups.push_back({row.Text(0), 0, row.Int(1), row.Int(2), {}});
  }
  return groups;
}

// Refusals without the chosen property (uid 0, or an empty device or address) are left out by the
// statement. If one address has 3 refusals for one reason and 4 for another, the two rows become
// one group of 7, ranked above an address with 5 for a single reason.
std::vector<RefusalGroup> Store::FlaggedBy(RefusalGrouping grouping, std::int64_t firstDay,
                                           int limit) {
  const Statement statement = grouping == RefusalGrouping::Account  ? kFlaggedAccounts
                              : grouping == RefusalGrouping::Device ? kFlaggedDevices
                                                                    : kFlaggedAddresses;
  // Rows come by key and reason; each key's reasons are joined here (the two storages spell
  // string aggregation differently).
  std::vector<RefusalGroup> groups;
  // Holds positions in groups rather than pointers, because push_back may move the elements.
  std::map<std::string, std::size_t> byKey;
  for (const auto& row : Execute(statement, {firstDay})) {
    // The size before the push is the position the new group will get. For a key seen before,
    // try_emplace leaves the stored position alone.
    const auto [it, added] = byKey.try_emplace(row.Text(0), groups.size());
    if (added) groups.push_back({row.Text(0), 0, 0, 0, {}});
    RefusalGroup& group = groups[it->second];
    // A device or address can be shared by several accounts; the group shows only the highest uid
    // among them.
    group.uid = std::max(group.uid, row.Int(1));
    // The query gives one row per key and reason, so no reason is repeated in the joined text.
    group.reasons += (group.reasons.empty() ? "" : "; ") + row.Text(2);
    group.count += row.Int(3);
    group.lastAt = std::max(group.lastAt, row.Int(4));
  }
  // Most refusals first, and among equal counts the most recent. Groups equal in both come in no
  // particular order.
  std::sort(groups.begin(), groups.end(), [](const RefusalGroup& a, const RefusalGroup& b) {
    return a.count != b.count ? a.count > b.count : a.lastAt > b.lastAt;
  });
  // The limit is applied only after joining and sorting. Limiting the query's rows instead would
  // cut off some reasons of a key and make its total too low.
  if (groups.size() > static_cast<std::size_t>(limit)) {
    groups.resize(static_cast<std::size_t>(limit));
  }
  return groups;
}

// A state that no withdrawal is in has no entry, rather than one with 0.
std::vector<std::pair<std::string, std::int64_t>> Store::CountWithdrawalsByState() {
  std::vector<std::pair<std::string, std::int64_t>> counts;
  for (const auto& row : Execute(kWithdrawalsByState, {})) {
    counts.emplace_back(row.Text(0), row.Int(1));
  }
  return counts;
}

std::optional<std::string> Store::OperatorPassword(std::string_view name) {
  const auto rows = Execute(kOperatorPassword, {TextOf(name)});
  if (rows.empty()) return std::nullopt;
  return rows.front().Text(0);
}

// For a name that exists only the password record is replaced; created_at keeps its first value.
void Store::SetOperatorPassword(std::string_view name, std::string_view record, std::int64_t now) {
  Execute(kSetOperatorPassword, {TextOf(name), TextOf(record), now});
}

bool Store::HasOperators() {
  return FirstInt(Execute(kCountOperators, {})) > 0;
}

}  // namespace redslice::backend
