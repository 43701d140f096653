#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "Histogram.h"
#include "Rules.h"

namespace redslice::backend {

struct Account {
  std::int64_t uid = 0;
  std::string openid;
  std::string nickName;
  std::int64_t red = 0;  // balances and saving pot, 1/10000 yuan
  std::int64_t gold = 0;
  std::int64_t potRed = 0;
  std::int64_t potGold = 0;
  std::int64_t createdAt = 0;  // ms since 1970
  std::string device;          // empty for accounts made before devices were recorded
  std::int64_t playMark = 0;   // its last level-end claim or login: where the next claim's play
                               // time is counted from
  bool suspended = false;      // an operator stopped its grants and withdrawals
};

// A refused request that named a known account, as the `refusals` table counts it (per
// account, reason and day; `at` is the last one's time, `count` how many).
struct RefusalFlag {
  std::int64_t uid = 0;
  std::string reason;
  std::string device;   // the device its token named; empty without a verified token
  std::string address;  // the client's address
  std::int64_t day = 0;
  std::int64_t at = 0;
  std::int64_t count = 1;
};

// One movement of money. Balance deltas and pot deltas are both recorded so that every
// account's balances and pot equal the sums of its rows.
struct LedgerEntry {
  std::int64_t uid = 0;
  LedgerKind kind = LedgerKind::Bubble;
  std::optional<std::string> key;  // digest of the request's risk token: a grant is paid once
  std::optional<std::int64_t> adId;
  std::int64_t red = 0;
  std::int64_t gold = 0;
  std::int64_t potRed = 0;
  std::int64_t potGold = 0;
  bool adVideo = false;
  std::int64_t day = 0;
  std::int64_t createdAt = 0;
  std::optional<std::string> operatorName;  // who decided, for an operator's row
};

// Where a withdrawal stands. Stored by name; only "paid" counts as paid out.
enum class WithdrawalState { Paid, Pending, Rejected };
std::string_view WithdrawalStateName(WithdrawalState state);

struct WithdrawalRecord {
  std::int64_t amount = 0;  // 1/10000 yuan
  bool paid = false;
  std::int64_t createdAt = 0;
};

// A withdrawal as the operator reviews it.
struct Withdrawal {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  int optionId = 0;
  int type = 0;
  std::int64_t amount = 0;
  WithdrawalState state = WithdrawalState::Paid;
  std::int64_t createdAt = 0;
};

// One ledger row as the operator reads it.
struct LedgerRow {
  std::int64_t id = 0;
  std::string kind;
  std::int64_t red = 0;
  std::int64_t gold = 0;
  std::int64_t potRed = 0;
  std::int64_t potGold = 0;
  std::int64_t adId = 0;
  std::string operatorName;
  std::int64_t createdAt = 0;
};

// The ledger's rows of one kind on one day: how many and how much they moved.
struct DayKindTotal {
  std::int64_t day = 0;
  std::string kind;
  std::int64_t rows = 0;
  std::int64_t red = 0;
  std::int64_t gold = 0;
};

// Counted refusals grouped by what they share (an account, a device, an address, a reason).
struct RefusalGroup {
  std::string key;
  std::int64_t uid = 0;  // an account among them
  std::int64_t count = 0;
  std::int64_t lastAt = 0;
  std::string reasons;  // the distinct reasons, "; "-separated
};

enum class RefusalGrouping { Account, Device, Address };

// A request rate's token bucket: `level` in thousandths of a request, as it was at `at`.
struct RateBucket {
  std::int64_t level = 0;
  std::int64_t at = 0;
};

// The counts an account's state reports besides its row.
struct StateCounts {
  int bubbleToday = 0;
  int newcomerPackages = 0;  // ever
  int potTakesToday = 0;
  int withdrawals = 0;  // ever
};

// A ledger row written and its account as the row left it.
struct Recorded {
  std::int64_t id = 0;
  Account account;
};

// What an audit finds: accounts whose balances or pot differ from the sums of their rows.
struct LedgerAudit {
  std::int64_t accounts = 0;
  std::int64_t rows = 0;
  std::int64_t mismatches = 0;
  std::int64_t grantedRed = 0;  // sum of all positive red-balance movements
  std::int64_t grantedGold = 0;
};

// The backend's tables and every statement on them, over either storage (Database): SQLite
// for one process, PostgreSQL for many. Every read and write is a job run by Run; the calls
// below are for jobs.
class Store {
 public:
  // `target` is an SQLite file or a postgresql:// address (see OpenDatabase); `connections`
  // is PostgreSQL's pool size.
  explicit Store(const std::string& target, int connections = 16);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Runs `job` as one transaction and waits until it is durable. `job` returns true to keep
  // its writes, false to undo them (a refusal leaves the store as it was). An exception from
  // the job, or a failed commit, is rethrown here. A job may run more than once (a deadlock
  // between processes is retried), so it decides only from what it reads.
  void Run(const std::function<bool()>& job);
  SqlDialect Dialect() const { return m_Db->Dialect(); }

  std::optional<Account> FindAccount(std::int64_t uid);
  // As FindAccount, and the account's row stays locked until the job ends: the checks of one
  // request on an account and the writes they guard never interleave with another's, in any
  // process.
  std::optional<Account> LockAccount(std::int64_t uid);
  std::optional<Account> FindAccountByOpenid(std::string_view openid);
  std::optional<Account> FindAccountByDevice(std::string_view device);
  // False when `uid`, or the device, already has an account (nothing is written then).
  bool CreateAccount(std::int64_t uid, std::string_view openid, std::string_view nickName,
                     std::string_view channel, std::string_view device, std::int64_t now);
  void SetChannel(std::int64_t uid, std::string_view channel);
  void SetPlayMark(std::int64_t uid, std::int64_t at);
  // Counts a refusal in `refusals`. Written once the job is over, in a transaction of its own,
  // so it stays when the job refuses (as it always does when it flags).
  void Flag(RefusalFlag flag);
  // The refusals counted for the account, newest first (what an operator reviews).
  std::vector<RefusalFlag> RefusalsOf(std::int64_t uid);
  // Rows of `kind` for the account on `day`, or ever when `day` is unset.
  int CountKind(std::int64_t uid, LedgerKind kind, std::optional<std::int64_t> day);
  // CountKind of each kind StateCounts names, in one statement.
  StateCounts CountsForState(std::int64_t uid, std::int64_t day);
  int CountAdVideoGrants(std::int64_t uid);
  bool KeyUsed(std::string_view key);
  // Marks a token's nonce used until `expiresAt`; false when it was used before.
  bool UseNonce(std::string_view nonce, std::int64_t expiresAt);
  // Drops the nonces that expired before `now`: an expired token is refused by its age.
  void ForgetNonces(std::int64_t now);
  // The bucket named `name`, made as `fresh` when there is none, locked until the job ends;
  // saved back after a take. Made and locked in one statement, so two processes taking from a
  // new bucket at once take one after the other.
  RateBucket LockBucket(std::string_view name, const RateBucket& fresh);
  void SaveBucket(std::string_view name, const RateBucket& bucket);
  // Drops the buckets untouched since `before`: full again, as a missing one is.
  void ForgetBuckets(std::int64_t before);
  // Marks a rewarded-video view as paid for; false when it was paid for before.
  bool UseAdView(std::string_view view, std::int64_t uid, std::int64_t now);
  // Inserts the row, moves the account's balances by its deltas and counts it for its day.
  // Returns the row id and the account after the move, or nothing when the key was already
  // used (nothing is then written).
  std::optional<Recorded> Record(const LedgerEntry& entry);
  std::int64_t AddWithdrawal(std::int64_t uid, const WithdrawOption& option, std::int64_t ledgerId,
                             WithdrawalState state, std::int64_t day, std::int64_t now);
  int CountWithdrawals(std::int64_t uid, int optionId, std::int64_t day);
  bool HasRejectedWithdrawal(std::int64_t uid);
  std::vector<WithdrawalRecord> ListWithdrawals(std::int64_t uid, int limit);
  // The row stays locked until the job ends, so two decisions on it never interleave.
  std::optional<Withdrawal> FindWithdrawal(std::int64_t id);
  // Oldest first; every withdrawal when `state` is unset.
  std::vector<Withdrawal> ListWithdrawalsIn(std::optional<WithdrawalState> state);
  void SetWithdrawalState(std::int64_t id, WithdrawalState state);
  // False when the account does not exist.
  bool SetSuspended(std::int64_t uid, bool suspended);

  // The operator console's queries (jobs too). Accounts by exact uid or nickname fragment.
  std::vector<Account> SearchAccounts(std::string_view text, int limit);
  // Newest first, rows older than `beforeId` (every row when it is unset).
  std::vector<LedgerRow> LedgerOf(std::int64_t uid, std::optional<std::int64_t> beforeId,
                                  int limit);
  std::int64_t CountLedgerOf(std::int64_t uid);
  std::vector<Withdrawal> WithdrawalsOf(std::int64_t uid, int limit);
  // The account's device and the devices its refused tokens named.
  std::vector<std::string> DevicesSeenFor(std::int64_t uid);
  std::vector<DayKindTotal> LedgerByDay(std::int64_t firstDay, std::int64_t lastDay);
  std::int64_t CountAccountsCreated(std::int64_t fromMs, std::int64_t toMs);
  // Refusals counted from day `firstDay` on, by reason (`key`), most first.
  std::vector<RefusalGroup> RefusalsByReason(std::int64_t firstDay);
  // Refusals counted from day `firstDay` on, grouped by account, device or address, most first.
  std::vector<RefusalGroup> FlaggedBy(RefusalGrouping grouping, std::int64_t firstDay, int limit);
  std::vector<std::pair<std::string, std::int64_t>> CountWithdrawalsByState();
  // The operator's stored password record (see OperatorAuth), or nothing.
  std::optional<std::string> OperatorPassword(std::string_view name);
  void SetOperatorPassword(std::string_view name, std::string_view record, std::int64_t now);
  bool HasOperators();

  // Runs as a job of its own.
  LedgerAudit Audit();
  // Seconds each commit took, for the operator's monitoring.
  const Histogram& CommitSeconds() const { return m_Db->CommitSeconds(); }

 private:
  SqlRows Execute(std::size_t statement, std::initializer_list<SqlValue> params);
  // A write whose rows nothing reads (see Database::ExecuteLater).
  void ExecuteLater(std::size_t statement, std::initializer_list<SqlValue> params);
  void WriteFlags(const std::vector<RefusalFlag>& flags);

  std::unique_ptr<Database> m_Db;
};

}  // namespace redslice::backend
