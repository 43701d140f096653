#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Rules.h"
#include "Sqlite.h"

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
};

struct WithdrawalRecord {
  std::int64_t amount = 0;  // 1/10000 yuan
  bool paid = false;
  std::int64_t createdAt = 0;
};

// What an audit finds: accounts whose balances or pot differ from the sums of their rows.
struct LedgerAudit {
  std::int64_t accounts = 0;
  std::int64_t rows = 0;
  std::int64_t mismatches = 0;
  std::int64_t grantedRed = 0;  // sum of all positive red-balance movements
  std::int64_t grantedGold = 0;
};

// The backend's SQLite file (WAL). Every read and write happens inside a Transaction, which
// also holds the store's lock: requests from the server's threads are applied one at a time,
// so a check and the write it guards can never interleave with another request's.
class Store {
 public:
  explicit Store(const std::string& path);
  ~Store();

  class Transaction {
   public:
    explicit Transaction(Store& store);
    ~Transaction();  // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

   private:
    Store& m_Store;
    std::unique_lock<std::mutex> m_Lock;
    bool m_Open = true;
  };

  // The calls below require an open Transaction on this store.
  std::optional<Account> FindAccount(std::int64_t uid);
  std::optional<Account> FindAccountByOpenid(std::string_view openid);
  std::int64_t CreateAccount(std::string_view openid, std::string_view nickName,
                             std::string_view channel, std::int64_t now);
  void SetChannel(std::int64_t uid, std::string_view channel);
  // Rows of `kind` for the account on `day`, or ever when `day` is unset.
  int CountKind(std::int64_t uid, LedgerKind kind, std::optional<std::int64_t> day);
  int CountAdVideoGrants(std::int64_t uid);
  bool KeyUsed(std::string_view key);
  // Inserts the row, moves the account's balances by its deltas and counts it for its day.
  // Returns the row id, or nothing when the key was already used (nothing is then written).
  std::optional<std::int64_t> Record(const LedgerEntry& entry);
  void AddWithdrawal(std::int64_t uid, const WithdrawOption& option, std::int64_t ledgerId,
                     std::int64_t day, std::int64_t now);
  int CountWithdrawals(std::int64_t uid, int optionId, std::int64_t day);
  std::vector<WithdrawalRecord> ListWithdrawals(std::int64_t uid, int limit);

  LedgerAudit Audit();

 private:
  struct Statements;
  void CreateSchema();

  std::mutex m_Mutex;
  SqliteDb m_Db;
  std::unique_ptr<Statements> m_Statements;
};

}  // namespace redslice::backend
